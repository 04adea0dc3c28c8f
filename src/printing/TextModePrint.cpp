/*
 * Prints the document of a print request on a text-mode template, on paper, in a preview window or
 * both. PrintOnTextTemplate first discards the window left from an earlier call. With a preview it
 * makes a fresh window, lets that load and fill the design, and prints what the window holds.
 * Without one, FillTextDocument loads the template, passes its design through designAsEdited, has
 * BuildPreviewText fill it and pairs the text with the result of TextPrintSettings. Both paths
 * print through PrintPreviewText.
 */
#include "printing/TextModePrint.h"

#include "printing/TextModeDocument.h"
#include "printing/frmPrintDesigner.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserError.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include "platform/ui/Messages.h"

#include <QPointer>
#include <QTextDocument>

namespace tavrin::printing {

namespace {

QString windowName()
{
    return QString::fromLatin1(shell::WindowPrintDesigner);
}

// Discards the window with whatever it held, its frame in the main window included.
void unloadOpenWindow()
{
    if (QWidget *open = shell::openWindowOfKind(windowName()))
        shell::UnloadWindow(open);
}

void show(frmPrintDesigner *window)
{
    // Only a window without a parent is added to the main window; one that has a parent, or a run
    // without a main window, is simply shown.
    if (shell::frmMDIMain *main = shell::MainWindow(); main && !window->parentWidget())
        main->AddChild(window);
    else
        window->show();
    window->raise();
    window->activateWindow();
}

// The listed entry, or none.
QString listed(const QString &entry, const QStringList &list)
{
    return list.contains(entry) ? entry : QString();
}

} // namespace

const QStringList &textModeFontNames()
{
    static const QStringList names{QStringLiteral("DRAFT"), QStringLiteral("SANS SERIEF"), QStringLiteral("ROMAN"),
                                   QStringLiteral("<DEFAULT>")};
    return names;
}

const QStringList &textModeFontSizes()
{
    static const QStringList sizes{QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")};
    return sizes;
}

RawPrintSettings TextPrintSettings(const TextTemplateSettings &settings)
{
    RawPrintSettings raw;
    raw.printer = settings.printer;
    // Every type other than ThermalPrinter, NoPrinterType included, counts as not thermal.
    raw.thermal = settings.printerType == ThermalPrinter;
    raw.condensed = settings.condensed;
    raw.left = boxNumber(settings.left);
    raw.forwardFeed = boxNumber(settings.forwardFeed);
    raw.reverseFeed = boxNumber(settings.reverseFeed);
    raw.fontName = listed(settings.fontName, textModeFontNames());
    // A size outside the list becomes an empty text, which reads as 0: "12" gives 12, "11" gives
    // 0.
    raw.fontSize = boxNumber(listed(settings.fontSize, textModeFontSizes()));
    raw.printFolder = settings.printFolder;
    raw.copies = boxNumber(settings.copies);
    return raw;
}

QString designAsEdited(const QString &design)
{
    // The window's design box is a plain-text document: its reading of line breaks is the
    // one every design was filled with.
    QTextDocument box;
    // Pairs go in as bare LF and toPlainText gives LF between paragraphs, so the last replacement
    // can write CR LF without doubling a CR: "a\r\nb" goes in as "a\nb" and comes out as "a\r\nb".
    box.setPlainText(QString(design).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QString text = box.toPlainText();
    text.replace(VisibleBlank, QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

TextDocument FillTextDocument(const PrintRequest &request)
{
    const QVector<TextTagGroup> tree = textModeTagTree(request.formType);
    TextTemplate tpl;
    tpl.tagNodeCount = tagNodeCount(tree);
    tpl.vchTypeId = request.vchTypeId;
    tpl.parentVchTypeId = request.parentVchTypeId;
    // A scheme that cannot be read prints nothing: what stopped the read is thrown.
    tpl.load(shell::CompanyConnection(), request.schemeName, request.parentVchTypeId, QString(), request.vchTypeId);

    PreviewRequest fill;
    fill.design = designAsEdited(tpl.design);
    fill.itemLines = boxNumber(tpl.settings.itemLines);
    fill.footerLines = boxNumber(tpl.settings.footerLines);
    fill.tags = documentTags(tree);
    fill.schemeName = tpl.schemeName;
    const PreviewResult result = BuildPreviewText(fill);
    switch (result.outcome) {
    case PreviewOutcome::Built: break;
    case PreviewOutcome::NoTableTag: throw shell::UserError(noTableTagText(), ui::MsgCritical);
    case PreviewOutcome::Failed: throw shell::UserError(result.message, ui::MsgExclamation);
    }
    return TextDocument{result.document, TextPrintSettings(tpl.settings)};
}

void PrintOnTextTemplate(const PrintRequest &request, PrintOutputs outputs)
{
    unloadOpenWindow();
    if (outputs.preview) {
        // Nothing is open any more: the kind's rule makes a fresh window. Without one the user
        // was told that nothing is registered for it.
        QPointer<frmPrintDesigner> window = qobject_cast<frmPrintDesigner *>(shell::windowOfKind(windowName()).window);
        if (!window)
            return;
        window->callerId = request.callerId;
        // The pointer is tested again after this call because a QPointer turns null when its
        // window is destroyed in the meantime.
        window->setFormType(request.formType, request.schemeName, request.vchTypeId, request.parentVchTypeId, false);
        if (!window)
            return;
        show(window);
        // The text and settings come from the window instead of a second fill, so the paper
        // matches the preview.
        if (outputs.print)
            PrintPreviewText(window->previewText(), window->printSettings());
        return;
    }
    if (!outputs.print)
        return;
    // A template that cannot be read or filled throws here, before anything is sent to the
    // printer.
    const TextDocument document = FillTextDocument(request);
    PrintPreviewText(document.text, document.settings);
}

frmPrintDesigner *TextModePrintWindow()
{
    return qobject_cast<frmPrintDesigner *>(shell::openWindowOfKind(windowName()));
}

} // namespace tavrin::printing
