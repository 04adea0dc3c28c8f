#include "ApplicationSettings.h"

#include "AppContext.h"
#include "Connections.h"
#include "Registry.h"
#include "UserAction.h"
#include "SettingsStores.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tavrin::shell {

namespace {

// The name main() gives the per-user settings store before anyone logs in: outside programs
// look for the open company's name there too.
constexpr QStringView ProgramSettingsName = u"TavrinERP";
constexpr QStringView ProfileSection = u"Settings";
constexpr QStringView BatchCodeKey = u"STRBATCODEPREFIXSUFFIX";
constexpr QChar BatchCodeSeparator = QChar(0x0192); // ƒ

// Bad stored values stop the loading like a failed query does, with the text the office
// knows them by.
db::DbError valueError(const char *description)
{
    return db::DbError(db::ErrorKind::InvalidArgument, QString::fromLatin1(description));
}

db::DbError nullValue()
{
    return valueError("Invalid use of Null");
}

// The number a stored option starts with: "12px" is 12, a text of letters or an empty text 0.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// To the nearest whole number, a half going to the even neighbour (2.5 is 2, 3.5 is 4).
double roundHalfEven(double value)
{
    const double nearest = std::round(value);
    if (std::abs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return nearest;
}

qint16 toInteger(const QString &text)
{
    return qint16(std::clamp(roundHalfEven(leadingNumber(text)), double(SHRT_MIN), double(SHRT_MAX)));
}

// QelAMT and QelQTY hold a count of decimals: 2 gives "#0.00", 0 gives "#0".
QString decimalsMask(const QString &text)
{
    const double count = roundHalfEven(leadingNumber(text));
    if (!(count >= double(INT_MIN) && count <= double(INT_MAX)))
        throw valueError("Overflow");
    if (count < 0)
        throw valueError("Invalid procedure call or argument");
    return count == 0 ? QStringLiteral("#0") : QStringLiteral("#0.") + QString(int(count), u'0');
}

using Setter = std::function<void(GlobalSettings &, const QString &value)>;

Setter text(QString GlobalSettings::*member)
{
    return [member](GlobalSettings &settings, const QString &value) { settings.*member = value; };
}

Setter number(float GlobalSettings::*member)
{
    return [member](GlobalSettings &settings, const QString &value) { settings.*member = float(leadingNumber(value)); };
}

Setter integer(qint16 GlobalSettings::*member)
{
    return [member](GlobalSettings &settings, const QString &value) { settings.*member = toInteger(value); };
}

Setter onWhenOne(bool GlobalSettings::*member)
{
    return [member](GlobalSettings &settings, const QString &value) { settings.*member = leadingNumber(value) == 1; };
}

Setter onWhenNotZero(bool GlobalSettings::*member)
{
    return [member](GlobalSettings &settings, const QString &value) { settings.*member = leadingNumber(value) != 0; };
}

Setter mask(QString GlobalSettings::*member)
{
    return [member](GlobalSettings &settings, const QString &value) { settings.*member = decimalsMask(value); };
}

// The options of tblAppSettings that the record holds, by upper-cased key. Some flags are on
// for exactly 1, others for anything but 0; the two kinds are kept as they have always been,
// since the options window stores more than 0 and 1 for some of them.
const QHash<QString, Setter> &optionSetters()
{
    using G = GlobalSettings;
    static const QHash<QString, Setter> setters{
        {QStringLiteral("STRWINDOWFONT"), text(&G::WindowFontName)},
        {QStringLiteral("STRWINDOWFONTSIZE"), number(&G::WindowFontSize)},
        {QStringLiteral("STRWINDOWFONTBOLD"), text(&G::WindowFontBold)},
        {QStringLiteral("STRWINDOWFONTFOCUSCOLOR"), text(&G::FocusBackColor)},
        {QStringLiteral("STRWINDOWFONTCOLOR"), text(&G::WindowForeColor)},
        {QStringLiteral("STRWINDOWFONTFOCUSTEXTCOLOR"), text(&G::FocusForeColor)},
        {QStringLiteral("STRWINDOWBACKCOLOR"), text(&G::WindowBackColor)},
        {QStringLiteral("STRGRIDCOLOR"), text(&G::GridBackColor)},
        {QStringLiteral("INTCASINGID"), integer(&G::TextCasing)},
        {QStringLiteral("BLNSERVICEREMINDER"), onWhenOne(&G::ServiceReminder)},
        {QStringLiteral("BLNCOMAFORMAT"), integer(&G::AmountGroupingMode)},
        {QStringLiteral("BLNTAXENABLED"), onWhenOne(&G::TaxEnabled)},
        {QStringLiteral("BLNTRACKWEIGHT"), onWhenOne(&G::TrackWeight)},
        // Nothing writes this key; on for 1 like the other flags, so that a company that
        // never stored it, or stored 0, does not get the pick list's load-on-start.
        {QStringLiteral("BLNLOADONSTARTUP"), onWhenOne(&G::LoadOnStartup)},
        {QStringLiteral("BLNEXPIRY"), onWhenOne(&G::TrackExpiry)},
        {QStringLiteral("INTSERIALNO"), integer(&G::SerialNoMode)},
        {QStringLiteral("BLNBATCHCODE"), onWhenOne(&G::BatchCodeEnabled)},
        {QStringLiteral("BLNAREA"), onWhenOne(&G::AreaEnabled)},
        {QStringLiteral("QELQTY"), mask(&G::QuantityFormat)},
        {QStringLiteral("QELAMT"), mask(&G::AmountFormat)},
        {QStringLiteral("INTLANGUAGEID"), integer(&G::LanguageID)},
        {QStringLiteral("BLNCOSTCENTRE"), onWhenOne(&G::CostCentreEnabled)},
        {QStringLiteral("BLNIMAGEFORMASTERS"), onWhenOne(&G::ImagesForMasters)},
        {QStringLiteral("MINORCURRENCY"), text(&G::MinorCurrency)},
        {QStringLiteral("MAJORCURRENCY"), text(&G::MajorCurrency)},
        {QStringLiteral("QELINWORDS"), onWhenOne(&G::LakhsCroresInWords)},
        {QStringLiteral("BLNSMS"), onWhenNotZero(&G::SmsEnabled)},
        {QStringLiteral("BLNAGENT"), onWhenNotZero(&G::AgentEnabled)},
        {QStringLiteral("BLNBILLWISE"), onWhenNotZero(&G::BillWiseEnabled)},
        {QStringLiteral("BLNPRICELIST"), onWhenOne(&G::PriceListEnabled)},
        {QStringLiteral("BLNITEMCLASS"), onWhenOne(&G::ItemClassEnabled)},
        {QStringLiteral("BLNCESSONTAXINCL"), onWhenOne(&G::CessOnTaxInclusive)},
        {QStringLiteral("INTCOSTINGID"), integer(&G::CostingMethod)},
        // Two keys for one flag, each with its own rule: the row read last decides.
        {QStringLiteral("ENABLESCANCUSTOMERCARD"), onWhenNotZero(&G::ScanCustomerCard)},
        {QStringLiteral("BLNENABLESCANCUSTOMERCARD"), onWhenOne(&G::ScanCustomerCard)},
        {QStringLiteral("BLNENABLETDS"), onWhenNotZero(&G::TdsEnabled)},
        {QStringLiteral("BLNSTARTWITHRECENT"), onWhenOne(&G::StartWithRecent)},
        {QStringLiteral("BLNSHOWRECENT"), onWhenOne(&G::ShowRecent)},
        {QStringLiteral("BLNDOCUMENT"), onWhenNotZero(&G::DocumentsEnabled)},
        {QStringLiteral("BLNSHOWEXISTINGSTUDENTS"), onWhenNotZero(&G::ShowExistingStudents)},
        {QStringLiteral("BLNSHOWALLCLASSONSHIFTING"), onWhenNotZero(&G::ShowAllClassesOnShifting)},
        {QStringLiteral("BLNAVOIDNEGATIVEBALANCE"), onWhenNotZero(&G::AvoidNegativeBalance)},
        {QStringLiteral("BLNCERTIFICATE"), onWhenNotZero(&G::CertificatesEnabled)},
        {QStringLiteral("BLNBUS"), onWhenNotZero(&G::BusEnabled)},
        {QStringLiteral("BLNQUESTIONS"), onWhenNotZero(&G::QuestionsEnabled)},
        {QStringLiteral("BLNOPENFEESRECEIPT"), onWhenNotZero(&G::OpenFeesReceiptAfterAdmission)},
    };
    return setters;
}

void saveProfileValue(QStringView appName, QStringView key, const QString &value)
{
    // Only programs outside this one read the copy, so a store that cannot be written costs
    // nothing here and must not keep the options from loading.
    if (!sys::SaveSetting(appName.toString(), ProfileSection.toString(), key.toString(), value))
        qWarning("Could not copy the company profile into the settings of %s.", qPrintable(appName.toString()));
}

void loadCompanyProfile(db::Connection &connection, GlobalSettings &settings)
{
    const db::Recordset profile = connection.query(
        QStringLiteral("SELECT * FROM tblCompanyMaster WHERE CompanyCode = ?"), {settings.CompanyCode.trimmed()});
    if (profile.isEmpty())
        return;
    const auto column = [&profile](const char *name) { return profile.value(0, QString::fromLatin1(name)); };
    // A null column leaves its member as it was.
    if (const QVariant v = column("CompanyName"); !v.isNull())
        settings.CompanyName = v.toString();
    if (const QVariant v = column("FyStartDate"); !v.isNull())
        settings.FinYearStart = db::toDate(v);
    if (const QVariant v = column("FyEndDate"); !v.isNull())
        settings.FinYearEnd = db::toDate(v);
    if (const QVariant v = column("Address"); !v.isNull())
        settings.CompanyAddress = v.toString();
    if (const QVariant v = column("StateOrProvince"); !v.isNull())
        settings.CompanyState = v.toString().toUpper();
    CopyCompanyProfile(profile, settings.SettingsAppName);
}

void loadTransactionView(db::Connection &connection, GlobalSettings &settings)
{
    const QString stored = SystemSetting(connection, settings.ComputerName, QStringLiteral("BLNTransactionGadget"),
                                         false, QStringLiteral("0"));
    settings.ShowTransactionGadget = leadingNumber(stored) != 0;
    ShowTransactionView(settings.ShowTransactionGadget);
}

// The batch-code template is "prefixƒsuffix"; a value without the separator changes nothing.
void loadBatchCodeTemplate(db::Connection &connection, GlobalSettings &settings)
{
    const QStringList parts = AppSetting(connection, BatchCodeKey.toString(), false).split(BatchCodeSeparator);
    if (parts.size() < 2)
        return;
    settings.BatchCodePrefix = parts.at(0);
    settings.BatchCodeSuffix = parts.at(1);
}

// Rows in the order the server gives them; keys compared whole, without regard to case.
void loadOptions(db::Connection &connection, GlobalSettings &settings)
{
    const db::Recordset options = connection.query(QStringLiteral("SELECT * FROM tblAppSettings"));
    const QHash<QString, Setter> &setters = optionSetters();
    for (int row = 0; row < options.recordCount(); ++row) {
        const QString key = options.value(row, QStringLiteral("KeyName")).toString().toUpper();
        const bool batchCode = key == BatchCodeKey;
        const auto setter = setters.constFind(key);
        if (!batchCode && setter == setters.cend())
            continue;
        const QVariant value = options.value(row, QStringLiteral("ValueName"));
        if (value.isNull())
            throw nullValue();
        if (batchCode)
            loadBatchCodeTemplate(connection, settings);
        else
            (*setter)(settings, value.toString());
    }
}

} // namespace

void LoadApplicationSettings()
{
    try {
        db::Connection &connection = CompanyConnection();
        GlobalSettings &settings = globalSettings();
        loadCompanyProfile(connection, settings);
        loadTransactionView(connection, settings);
        loadOptions(connection, settings);
    } catch (const db::DbError &error) {
        ShowUserError(error);
    }
}

void CopyCompanyProfile(const db::Recordset &profile, const QString &appName)
{
    const QVariant id = profile.value(0, QStringLiteral("CompanyID"));
    if (id.isNull())
        throw nullValue();
    saveProfileValue(appName, u"CID", id.toString());
    const QVariant name = profile.value(0, QStringLiteral("CompanyName"));
    if (name.isNull())
        throw nullValue();
    saveProfileValue(appName, u"CN", name.toString());
    saveProfileValue(ProgramSettingsName, u"CN", name.toString());

    static const std::pair<QStringView, QStringView> optional[] = {
        {u"ADD", u"Address"}, {u"CITY", u"City"},      {u"STATE", u"StateOrProvince"}, {u"PIN", u"PostalCode"},
        {u"CON", u"Country"}, {u"PH", u"PhoneNumber"}, {u"FAX", u"FaxNumber"},         {u"TYPE", u"Type"},
        {u"CST", u"cst"},     {u"KGST", u"kgst"},
    };
    for (const auto &[key, column] : optional) {
        const QVariant value = profile.value(0, column.toString());
        if (!value.isNull())
            saveProfileValue(appName, key, value.toString());
    }
}

void ResetGlobalSettings()
{
    globalSettings() = GlobalSettings();
}

} // namespace tavrin::shell
