#pragma once

// The class names of the windows the dispatcher, the opener and the menus reach. A window's
// subsystem registers it under this name (registerRecordWindow for record windows,
// registerWindow for the others), and the window takes it as its objectName, so an open
// window of the kind is found by it.
namespace tavrin::shell {

// ---- Master windows ------------------------------------------------------------------------
inline constexpr char WindowLedger[] = "frmLedger";
inline constexpr char WindowStudentCategory[] = "frmStudentCategory";
inline constexpr char WindowStudent[] = "frmStudent";
inline constexpr char WindowFeeHead[] = "frmFeeHead";
inline constexpr char WindowFeeStructure[] = "frmFeeStructure";
inline constexpr char WindowConcessionTemplate[] = "frmConcessionTemplate";
inline constexpr char WindowSubject[] = "frmSubject";
inline constexpr char WindowUniversity[] = "frmUniversity";
inline constexpr char WindowCourseCategory[] = "frmCourseCategory";
inline constexpr char WindowCourse[] = "frmCourse";
inline constexpr char WindowSemester[] = "frmSemester";
inline constexpr char WindowDepartment[] = "frmDepartment";
inline constexpr char WindowDocuments[] = "frmDocuments";
inline constexpr char WindowBusStop[] = "frmBusStop";
inline constexpr char WindowBusRoute[] = "frmBusRoute";
inline constexpr char WindowCarrier[] = "frmCarrier";
inline constexpr char WindowSmsScheme[] = "frmSMSScheme";
inline constexpr char WindowEmployee[] = "frmEmployee";
inline constexpr char WindowEmployeeCategory[] = "frmEmployeeCategory";
inline constexpr char WindowClassification[] = "frmClassification";
inline constexpr char WindowCertificateTemplate[] = "FrmCertificateTemplate";
inline constexpr char WindowQuestion[] = "frmQuestion";
inline constexpr char WindowCostCentre[] = "frmCostCentre";
inline constexpr char WindowVoucherType[] = "frmVoucherType";
inline constexpr char WindowAccountGroup[] = "frmAccountGroup";
inline constexpr char WindowArea[] = "frmArea";
inline constexpr char WindowUsers[] = "frmUsers";
inline constexpr char WindowUserGroups[] = "frmUserGroups";
inline constexpr char WindowBankReconciliation[] = "frmBankReconciliation";

// ---- Transaction windows, by the voucher kinds they take --------------------------------------
inline constexpr char WindowReceipt[] = "frmReceipt";               // 7, 8, 9, 10
inline constexpr char WindowClass[] = "frmClass";                   // 23
inline constexpr char WindowFeesReceipt[] = "frmFeesReceipt";       // 24
inline constexpr char WindowDocumentManage[] = "frmDocumentManage"; // 25, 37
inline constexpr char WindowBusJoining[] = "frmBusJoining";         // 26
inline constexpr char WindowFeesJoining[] = "frmFeesJoining";       // 27
inline constexpr char WindowWorkingDays[] = "frmWorkingDays";       // 29
inline constexpr char WindowAttendance[] = "frmAttendance";         // 30, 45
inline constexpr char WindowTimeTable[] = "frmTimeTable";           // 31
inline constexpr char WindowQuestionPaper[] = "frmQuestionPaper";   // 32
inline constexpr char WindowExamTemplate[] = "frmExamTemplate";     // 33
inline constexpr char WindowMarkList[] = "frmMarkList";             // 34
inline constexpr char WindowPromotion[] = "frmPromotion";           // 35
inline constexpr char WindowCertificate[] = "frmCertificate";       // 36
inline constexpr char WindowOpening[] = "frmOpening";               // 38
inline constexpr char WindowClassShifting[] = "frmClassShifting";   // 39
inline constexpr char WindowExtraFees[] = "frmExtraFees";           // 40
inline constexpr char WindowFeeTransfer[] = "frmFeeTransfer";       // 50
inline constexpr char WindowSmsSender[] = "frmSMSSender";           // 51

// ---- Other windows -------------------------------------------------------------------------
inline constexpr char WindowExplorer[] = "frmExplorer";
inline constexpr char WindowCompanySettings[] = "frmCompanySettings";
inline constexpr char WindowStudentSubWindow[] = "frmStudentSubWindow";
inline constexpr char WindowLedgerSubWindow[] = "frmLedgerSubWindow";
inline constexpr char WindowBusFeesChanging[] = "frmBusFeesChanging";
inline constexpr char WindowFeesHistory[] = "frmFeesHistory";
inline constexpr char WindowStudentHistory[] = "FrmStudentHistory";
inline constexpr char WindowSearchStudent[] = "frmSearchStudent";
inline constexpr char WindowStockHistory[] = "frmStockHistory";
inline constexpr char WindowAccDisplay[] = "frmAccDisplay";
// The one report window the bus report selector, the report designer and the pending-days
// list draw into, apart from the statements' windows (one each): it goes by a name of its own.
inline constexpr char WindowSharedAccDisplay[] = "frmAccDisplay.Shared";
inline constexpr char WindowAccountsReport[] = "frmAccountsReport";
inline constexpr char WindowBusReport[] = "frmBusReport";
inline constexpr char WindowStudentReport[] = "frmStudentReport";
inline constexpr char WindowFeesReport[] = "frmFeesReport";
inline constexpr char WindowExamReports[] = "frmExamReports";
inline constexpr char WindowReportDisplay[] = "frmReportDisplay";
inline constexpr char WindowReportDesigner[] = "frmReportDesigner";
// The print road's own windows: the preview and designer of a Windows template, and of a
// text-mode one.
inline constexpr char WindowWindowsPrint[] = "frmWindowsPrint";
inline constexpr char WindowPrintDesigner[] = "frmPrintDesigner";

} // namespace tavrin::shell
