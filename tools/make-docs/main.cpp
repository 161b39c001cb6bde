// Makes the PDF documents that ship beside the program from their Markdown
// sources in docs/: a title page (the document's title, the product and the
// build's version) and the text, on A4 pages with page numbers.
//
//   make-docs --title TITLE --version 8.0.0.0 --out OUT.pdf SOURCE.md
//
// Pictures in the source are looked up beside it.

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

// Turns one Markdown source into a PDF by way of HTML: main reads the text, one QTextDocument
// converts it to HTML, withTitlePage puts a title page in front, and a second QTextDocument lays
// out the result and prints it. The PDF is written under a temporary name and takes its real name
// once the writer is closed. main returns 2 when needed arguments are absent and 1 when the read
// or the final rename fails.
const char ProductName[] = "Telvane ZAV Orvex";

// Failure is told through error alone: an empty source also returns an empty string but leaves
// error untouched, so callers test error and not the text.
QString readSource(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The title page: the title large, the product and version under it, then a
// page break before the text (the text's own HTML, as the Markdown reader
// made it).
QString withTitlePage(const QString &bodyHtml, const QString &title, const QString &version)
{
    // Only the inside of the body element is kept, since the result has its own html and body
    // tags. The search is for "<body" without its bracket because the tag may carry attributes.
    // With <html><body style="x">Hi</body></html>, start is 22 and end is 24, leaving "Hi";
    // without body tags the whole text is kept.
    const qsizetype open = bodyHtml.indexOf(QLatin1String("<body"));
    const qsizetype start = open < 0 ? 0 : bodyHtml.indexOf(u'>', open) + 1;
    const qsizetype end = bodyHtml.lastIndexOf(QLatin1String("</body>"));
    const QString body = bodyHtml.mid(start, end < 0 ? -1 : end - start);
    // The four values go in through one arg() call, so a "%1" inside the Markdown text is not
    // taken for a placeholder. Title and version are plain text and need escaping; body is HTML
    // already.
    return QStringLiteral("<html><body>"
                          "<p align=\"center\" style=\"margin-top:260px; font-size:26pt; font-weight:bold\">%1</p>"
                          "<p align=\"center\" style=\"font-size:15pt\">%2</p>"
                          "<p align=\"center\" style=\"font-size:11pt\">Version %3</p>"
                          "<p align=\"center\" style=\"margin-top:360px; font-size:10pt; page-break-after:always\">Quillfen</p>"
                          "%4</body></html>")
        .arg(title.toHtmlEscaped(), QString::fromLatin1(ProductName), version.toHtmlEscaped(), body);
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is read when QGuiApplication is constructed, so it is set before that; a value
    // from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("Document title."), QStringLiteral("text"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Program version."),
                                           QStringLiteral("text"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("PDF to write."), QStringLiteral("file"));
    parser.addOptions({titleOption, versionOption, outOption});
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Markdown source."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !parser.isSet(outOption) || !parser.isSet(titleOption)) {
        std::fprintf(stderr, "make-docs: --title, --out and one source are needed\n");
        return 2;
    }
    const QString source = parser.positionalArguments().constFirst();
    QString error;
    const QString markdown = readSource(source, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make-docs: %s\n", qPrintable(error));
        return 1;
    }

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    document.setDefaultFont(font);
    // The trailing slash makes the folder itself the base; without it relative picture names would
    // resolve against its parent.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + u'/'));
    {
        QTextDocument text;
        text.setDefaultFont(font);
        text.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        document.setHtml(withTitlePage(text.toHtml(), parser.value(titleOption), parser.value(versionOption)));
    }
    document.setMetaInformation(QTextDocument::DocumentTitle, parser.value(titleOption));

    const QString out = parser.value(outOption);
    QDir().mkpath(QFileInfo(out).absolutePath());
    const QString temporary = out + QStringLiteral(".part");
    {
        // The writer lives in its own block so that its destructor closes the file before the
        // rename.
        QPdfWriter writer(temporary);
        writer.setTitle(parser.value(titleOption));
        writer.setCreator(QString::fromLatin1(ProductName));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setResolution(300);
        // The document has no page size of its own, so print() paginates it for the writer and
        // adds the page numbers.
        document.print(&writer);
    }
    // QFile::rename does not replace an existing file, so the old PDF has to go first.
    QFile::remove(out);
    if (!QFile::rename(temporary, out)) {
        std::fprintf(stderr, "make-docs: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
