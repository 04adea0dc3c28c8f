#pragma once

#include <QObject>
#include <QString>

class QComboBox;

namespace tavrin::printing {

// The two kinds of print scheme, as a scheme list keeps them in its item data.
enum class SchemeKind { Windows = 0, TextMode = 1 };

// What a printing window asks for: which document, on which of its schemes. Plain values: the
// print windows never reach back into the caller's controls.
struct PrintRequest
{
    // On a Windows template "FeesReceipt", "Accounts", "ChequePrinting" or "DocumentReceipt";
    // in text mode "Accounts", "FeesReceipt", "DocumentReceipt" or "DocumentDelivery".
    QString formType;
    QString schemeName;
    SchemeKind schemeKind = SchemeKind::Windows;
    qint64 vchTypeId = 0; // a cheque scheme's voucher type is negated by the caller
    int parentVchTypeId = 0;
    // Who asked (FollowSchemeChanges); what the print window's "Sa&ve as" and "Delete" do to
    // the schemes is announced under it. 0: nobody listens.
    quint64 callerId = 0;
};

// What a print call makes of the document: the printed copies, the preview window, both, or
// neither (the scheme is still read and checked).
struct PrintOutputs
{
    bool print = false;
    bool preview = false;
};

// A print window's change to the voucher type's schemes, for the scheme list of the caller
// that opened it.
struct SchemeListChange
{
    enum class Kind { Added, Removed };
    quint64 callerId = 0;
    Kind kind = Kind::Added;
    QString name;
    SchemeKind schemeKind = SchemeKind::Windows;
};

// Where the print windows announce their scheme changes, each under the id of the caller that
// opened them.
class SchemeListNotices : public QObject
{
    Q_OBJECT

public:
    static SchemeListNotices &instance();
    // Announces nothing for callerId 0.
    void announce(const SchemeListChange &change);

Q_SIGNALS:
    void changed(const tavrin::printing::SchemeListChange &change);
};

// A caller id of its own for the scheme list: the changes announced under it keep the list in
// step (a scheme saved as a new name joins it with its kind in the item data, a deleted one
// leaves it) for as long as the list lives.
quint64 FollowSchemeChanges(QComboBox *list);

} // namespace tavrin::printing
