#pragma once

#include "platform/print/PageSurface.h"
#include "printing/WindowsDrawing.h"
#include "printing/WindowsPrintOutput.h"
#include "printing/WindowsTemplate.h"
#include "shell/ReportWindow.h"

#include <QLineEdit>
#include <QList>
#include <QPrinter>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin::ui {
class FlexGrid;
}

namespace tavrin::printing {

class frmWindowsPrint;

// One page of the preview: the page drawn at the screen's resolution (one pixel = 15
// twips), on which the selection box lies. Mouse use on it moves and sizes the box.
class PagePicture : public QWidget
{
    Q_OBJECT

public:
    PagePicture(frmWindowsPrint &window, int index, QWidget *parent);

    int index() const { return m_index; }
    // Sized to the page (twips) and cleared to the colour of the view.
    void resetPage(double widthTwips, double heightTwips, const QColor &background);
    print::ImageSurface &surface() { return *m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    frmWindowsPrint &m_window;
    int m_index;
    std::unique_ptr<print::ImageSurface> m_surface;
};

// The selection box laid over the page to show, move and size the selected element.
class SelectionBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit SelectionBox(frmWindowsPrint &window, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    frmWindowsPrint &m_window;
};

// Which view of the document the window opens on.
enum class PrintView { Design, Preview };

// "Videz Idura": the designer of Windows print templates and, in the same window, the
// preview of a document drawn on one. PrintDocument.h opens it on a document it has read
// (showDocument) and owns it until it closes; its Print and PDF buttons print what it shows
// through WindowsPrintOutput.h, as a print without a window does. The template lives in the
// model (tpl) while the window is open; only the store buttons write it to the company.
class frmWindowsPrint : public shell::ReportWindow
{
    Q_OBJECT

public:
    // The questions a print of a document asks the clerk on its way, with or without this
    // window: whether the copy of that label ("Duplicate" and on) is printed as well, and
    // whether a scheme with nothing designed keeps the kind's default layout.
    static bool wantsCopy(const QString &label);
    static bool keepsDefaultLayout();

    explicit frmWindowsPrint(QWidget *parent = nullptr);
    ~frmWindowsPrint() override;

    // --- Left pane: "Page" ---
    QTabWidget *tabPane;
    QTreeWidget *trvPrint; // one item per node of tpl's tree, the node index in Qt::UserRole
    QGroupBox *fraProperties;
    QLineEdit *txtCaption;
    QLineEdit *txtFont;
    QPushButton *cmdFont; // ">"
    QLabel *shpFontColor; // the colour swatch
    QLineEdit *txtSize;
    QCheckBox *chkBold;      // "B"
    QComboBox *cboAlignment; // "Left", "Right", "Centre", "Justified"; the code in Qt::UserRole
    QLineEdit *txtTop;
    QLineEdit *txtLeft;
    QLineEdit *txtWidth;
    QLabel *lblHeight;
    QLineEdit *txtHeight;
    QLineEdit *txtNoOfLines;  // "No of Items :"
    QLineEdit *txtItemHeight; // "ItemsHeight:"
    QLineEdit *txtItemTop;
    QLineEdit *txtLogoPath;
    QPushButton *cmdLogo; // "::"

    // --- Left pane: "Printer" ---
    QLineEdit *txtDescCharWidth;
    QLineEdit *txtPrintCopies;
    QLineEdit *txtPaperWidth;
    QLineEdit *txtPaperHeight;
    QLineEdit *txtLeftMargin;
    QLineEdit *txtLineThickNess;
    QCheckBox *chkLandScape;
    QCheckBox *chkSelectPrinter;
    QCheckBox *chkHideBorder;
    QCheckBox *chkVariable;
    QCheckBox *chkPaperTear;
    QCheckBox *chkShowSLNoOnBottom;
    QCheckBox *chkShowDescription;
    QLineEdit *txtSchemeName;
    QPushButton *cmdSaveAs;
    QPushButton *cmdDelete;

    // --- "Design" / "Preview" and the toolbar ---
    QTabBar *tabMain;
    QPushButton *cmdExport;
    QPushButton *cmdImport;
    QPushButton *cmdAdobe;
    QComboBox *cboZoom;   // the percentage in Qt::UserRole
    QCheckBox *chkResize; // "Resize ItemDetails"
    QPushButton *cmdClose;
    QPushButton *cmdRestore;
    QPushButton *cmdSave;
    QLineEdit *txtPage;
    QPushButton *cmdFirst;
    QPushButton *cmdPrevious;
    QPushButton *cmdNext;
    QPushButton *cmdLast;
    QPushButton *cmdApply; // Refresh
    QPushButton *cmdPrint;
    QLabel *lblHelp;

    // --- Preview ---
    QFrame *fraPreview;
    QWidget *picContainer;
    QList<PagePicture *> PicDocument; // element 0 is laid out but never drawn on
    QScrollBar *vsbPreview;           // in pixels of the page picture
    QScrollBar *hsbPreview;
    // A child of the page picture it lies on (of picContainer while no page is shown); its
    // geometry is in that picture's pixels, 15 twips each.
    SelectionBox *objResize;

    // --- "Resize ItemDetails" ---
    QFrame *fraResize;
    ui::FlexGrid *msgResize;

    // Whose scheme list "Sa&ve as" and "Delete" are announced to (SchemeListNotices).
    quint64 callerId = 0;
    qint64 MVchTypeID = 0;
    int MParentVchTypeID = 0;
    // The document view (false: the design view).
    bool MblnPreview = false;

    WindowsTemplate tpl;
    QString CurrentSchemeName;
    QString formType() const { return m_formType; }

    bool busy() const { return m_busy; }
    // The printer prints go to; keeps the user's choice while the window is open.
    QPrinter &printer() { return *m_printer; }

    // --- Preparing and loading (frmWindowsPrint.cpp) ---
    // The document as read for a print, drawn once in that view. A new scheme opens on the
    // preview layout whichever view is asked for.
    void showDocument(const WindowsDocument &document, PrintView view);
    void setFormType(const QString &StrFormtype, const QString &PrintSchemeName, qint64 VchtypeID, int ParentVchTypeID,
                     bool BlnService = false);
    // Throws what reading the stored scheme throws.
    void loadPrintTemplate(const QString &SchemeName, qint64 VchtypeID, bool BlnRestore,
                           const QString &ExternalFileName = {});

    // --- Drawing (frmWindowsPrint.cpp) ---
    void cmdApply_Click();
    double zoomFactor() const;
    // The page pictures' page count (their number less one).
    int pageCount() const;
    // The page the page box shows.
    int currentPage() const;
    void SetPages(int PageCount, int CurrentActivePage);
    void LayoutPreviewPage();
    void picSplit_Click(bool blnExpand);
    void tabMain_Click(int index);

    // --- The tree and the property frame (frmWindowsPrint.cpp) ---
    // Set around the clicks the program makes itself; a mouse press on the tree sets it.
    bool mouseClick = false;
    void trvPrint_NodeClick(QTreeWidgetItem *node);
    bool isItemDetails(QTreeWidgetItem *node) const;
    QTreeWidgetItem *nodeItem(int node) const;
    // The node whose record the property frame shows and writes (keyboard moves in the tree
    // leave it as it is); -1 for none.
    int selectedNode() const;
    // Writes the property frame into the selected node's record.
    void SaveInTreTag();

    // --- Store buttons (frmWindowsPrint.cpp) ---
    void cmdSave_Click();
    void cmdSaveAs_Click();
    void cmdDelete_Click();
    // The Restore button asks the password again; CheckScheme runs it without. True when the
    // default was loaded.
    bool cmdRestore_Click(bool askPassword = true);
    void cmdExport_Click();
    void cmdImport_Click();
    void cmdClose_Click();

    // --- The selection box and the resize grid (WindowsPrintDesign.cpp) ---
    void SaveInTreTagFromObjResize();
    void FillResizeGrid();
    // Mouse use on a page picture and on the selection box, in twips of the page.
    void pageMouseDown(PagePicture &page, Qt::MouseButton button, QPointF twips);
    void pageMouseMove(PagePicture &page, Qt::MouseButtons buttons, QPointF twips);
    void pageMouseUp(PagePicture &page, Qt::MouseButton button, QPointF twips);
    void boxMouseDown(Qt::MouseButton button, QPointF twipsInBox);
    void boxMouseMove(Qt::MouseButtons buttons, QPointF twipsInBox);
    void boxMouseUp(Qt::MouseButton button, QPointF twipsInBox);
    void boxFocusChanged(bool focused);

    // --- Printing (WindowsPrintOutput.cpp) ---
    // The document as the boxes have it now, in the window's zoom and view, named after the
    // window.
    WindowsPrint printable();
    void cmdPrint_Click();
    void cmdAdobe_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PagePicture;
    friend class SelectionBox;

    // The property frame into the selected node's record (and the ItemDetails record for an
    // item column), then the resize grid refilled; the selection box stays as it is.
    void writePanelIntoRecord();

    // --- frmWindowsPrint.cpp ---
    void buildPagePane();
    void buildPrinterPane();
    void buildToolbar(QWidget *toolbar);
    void connectControls();
    // The page settings boxes and tpl.settings (with the char width) kept in step.
    void boxesFromSettings();
    void settingsFromBoxes();
    // The tree's ticks and records as the model has them.
    void ticksFromModel();
    // Steps 2 to 7 of a node click: the property frame and the selection box for the node.
    void showNode(QTreeWidgetItem *node);
    void placeSelectionBox(double left, double top, double width, double height, int alignment);
    void setFontColour(qint64 colour);
    void loadTemplate(const QString &SchemeName, qint64 VchtypeID, bool BlnRestore, const QString *fileText);
    // After a load: the frame shows "SlNo", as a click on it does, and the resize grid is filled.
    void selectSerialNo();
    // A property box edited by the user: its rule, then the record.
    void propertyEdited(QLineEdit *box);
    void chooseFont();
    void chooseColour();
    void chooseLogo();
    void showPage(int page);
    void placeResizeFrame();

    QString m_formType;
    qint64 m_fontColour = 0;
    bool m_busy = false;
    bool m_printing = false;
    double m_pageWidthTwips = 12240;
    double m_pageHeightTwips = 18000;
    // Drag of the selection box, in twips.
    bool m_mouseDown = false;
    bool m_dragging = false;
    QPointF m_dragOffset;
    bool m_overRightEdge = false;
    bool m_overBottomEdge = false;
    bool m_resizingWidth = false;
    bool m_resizingHeight = false;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace tavrin::printing
