#include "HotKeys.h"

#include "Registry.h"
#include "VoucherTypeRows.h"

#include <exception>
#include <optional>

namespace tavrin::shell {

namespace {

QList<HotKeyRow> &hotKeyTable()
{
    static QList<HotKeyRow> table;
    return table;
}

// "Ctrl+" or "Ctrl+Shift+", or nothing for any other state: Alt in any combination, Shift
// alone and no modifier never make a hot key. The keypad flag only says where a key is.
QString prefixOf(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers state = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (state == Qt::ControlModifier)
        return QStringLiteral("Ctrl+");
    if (state == (Qt::ControlModifier | Qt::ShiftModifier))
        return QStringLiteral("Ctrl+Shift+");
    return {};
}

// F1 to F12, A to Z, or a digit of the main keyboard; the keypad's digits name no key.
QString keyPartOf(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key));
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !modifiers.testFlag(Qt::KeypadModifier))
        return QString(QChar(key));
    return {};
}

} // namespace

void LoadHotKeyTable(db::Connection &company)
{
    hotKeyTable() = ReadHotKeyRows(company);
}

QString VchTypeShortKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key <= 0)
        return {};
    const QString prefix = prefixOf(modifiers);
    if (prefix.isEmpty())
        return {};
    const QString text = prefix + keyPartOf(key, modifiers);
    try {
        std::optional<VoucherTypeRow> target;
        for (const HotKeyRow &row : std::as_const(hotKeyTable())) {
            // Letter case counts: "ctrl+b" stored by hand is no hot key.
            if (row.shortKey.trimmed() == text) {
                target = row.type;
                break;
            }
        }
        // Taken out of the table first: what the dispatcher opens may rebuild it.
        if (target)
            FillListBox(NavigationRequest{.forward = true,
                                          .isNew = true,
                                          .key = target->name,
                                          .selId = target->parentId,
                                          .transMenu = false,
                                          .vchTypeId = target->id});
    } catch (const std::exception &) {
        // A key press is no place for an error box: the dispatcher tells its own failures,
        // and anything else leaves the key unused.
    }
    return text;
}

} // namespace tavrin::shell
