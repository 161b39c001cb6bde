// A development tool: pictures of the program's windows in their main
// states, for looking at layout, clipping, fonts and colours.  Not shipped.
//
//   window-gallery --list
//   window-gallery [--scene NAME]... --out DIR
//   window-gallery [--scene NAME]... --check [--work-area 1600x1000] [--interface-font FAMILY]
//   window-gallery [--scene NAME]... --out DIR --hold 3000
//
// --hold keeps each window on the screen that long before its picture, for
// a picture of the whole screen with its frame (import -window root).
//
// --check looks at each window instead of saving it (WindowCheck.h): it
// lists every problem and fails when there is one.  The work area is given
// in device pixels, so that a scale factor (QT_SCALE_FACTOR=2) shrinks it
// as it shrinks a real screen for the program (1024x768 at 1.5 is 683x512,
// rounded, and a window must still end on the screen's 1024 pixels).
// --interface-font fails at once where the machine's interface font is not
// the family the check is meant for.
//
// Run it under a real display (xvfb-run -a with QT_QPA_PLATFORM=xcb) to see
// the fonts and rendering the user gets; offscreen works for a quick look.

#include "Gallery.h"
#include "WindowCheck.h"

#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/widgets/ScreenMetrics.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

std::vector<SceneEntry> &galleryScenes()
{
    static std::vector<SceneEntry> scenes;
    return scenes;
}

GalleryScene::GalleryScene(const QString &name, SceneBuilder builder)
{
    galleryScenes().push_back({name, std::move(builder)});
}

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir isolated;
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(isolated.filePath(QStringLiteral("registry"))));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the scenes."));
    const QCommandLineOption scene(QStringLiteral("scene"), QStringLiteral("Take this scene (repeatable; default all)."),
                                   QStringLiteral("name"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"));
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Check each window's geometry and texts."));
    const QCommandLineOption area(QStringLiteral("work-area"), QStringLiteral("The work area in device pixels (WxH)."),
                                  QStringLiteral("size"), QStringLiteral("1600x1000"));
    const QCommandLineOption hold(QStringLiteral("hold"), QStringLiteral("Keep each window shown this long (ms)."),
                                  QStringLiteral("ms"));
    const QCommandLineOption interfaceFont(QStringLiteral("interface-font"),
                                           QStringLiteral("Fail unless the interface font is this family."),
                                           QStringLiteral("family"));
    parser.addOptions({list, scene, out, check, area, hold, interfaceFont});
    parser.addHelpOption();
    parser.process(app);

    if (parser.isSet(list)) {
        for (const SceneEntry &entry : galleryScenes())
            std::printf("%s\n", qPrintable(entry.name));
        return 0;
    }
    const bool checking = parser.isSet(check);
    if (!parser.isSet(out) && !checking) {
        std::fprintf(stderr, "window-gallery: --out DIR or --check is needed\n");
        return 2;
    }
    const QDir outDir(parser.value(out));
    if (!checking)
        QDir().mkpath(outDir.path());
    // A check meant for one font set says so when the machine gives another.
    const QString shownFont = QFontInfo(QApplication::font()).family();
    if (parser.isSet(interfaceFont) && shownFont != parser.value(interfaceFont)) {
        std::fprintf(stderr, "window-gallery: the interface font is %s, not %s\n", qPrintable(shownFont),
                     qPrintable(parser.value(interfaceFont)));
        return 1;
    }
    const QStringList areaParts = parser.value(area).split(u'x');
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    // The screen's work area in device pixels, and in logical pixels as the
    // toolkit gives a screen's (each edge rounded at a fractional scale).
    const QRect deviceArea(0, 0, areaParts.value(0).toInt(), areaParts.value(1).toInt());
    const QRect screenArea(0, 0, qRound(deviceArea.width() / ratio), qRound(deviceArea.height() / ratio));
    if (checking)
        setWorkAreaForTests(screenArea);
    int problemCount = 0;
    loadCatalogueForTests();
    // The interface metrics of the system font, measured before any window
    // as start-up measures them: a scene that makes no application data of
    // its own still sizes its window by the font it shows.
    installSystemFontMeasurer();
    AD = std::make_unique<TvoAD>();
    UP = std::make_unique<TvoUP>();
    const QStringList wanted = parser.values(scene);
    int failures = 0;
    for (const SceneEntry &entry : galleryScenes()) {
        if (!wanted.isEmpty() && !wanted.contains(entry.name))
            continue;
        GalleryStage stage;
        QWidget *window = entry.builder(stage);
        if (!window) {
            std::fprintf(stderr, "%s: no window\n", qPrintable(entry.name));
            ++failures;
            continue;
        }
        window->show();
        waitMs(std::max(300, parser.value(hold).toInt()));
        // Under a window manager a window fits itself again once it is
        // framed (at the latest a second after its fit, TvoForm::watchFrame),
        // which a loaded machine may take longer than that to do.
        if (checking && QGuiApplication::platformName() != QLatin1String("offscreen")) {
            int waited = 300;
            for (; waited < 3000 && window->isVisible() && window->windowHandle()
                   && window->windowHandle()->frameMargins().isNull();
                 waited += 50)
                waitMs(50);
            waitMs(std::max(200, 1300 - waited));
        }
        if (stage.beforePicture) {
            stage.beforePicture();
            waitMs(200);
        }
        // A scene that composes a picture of several windows has no window to check.
        if (checking && window->objectName().isEmpty() && !window->inherits("QDialog") && !window->inherits("QMainWindow")) {
            window->hide();
            continue;
        }
        if (checking) {
            const QStringList problems = checkShownWindow(window, screenArea, expectedSceneTitle(entry.name), deviceArea);
            for (const QString &problem : problems)
                std::printf("%s: %s\n", qPrintable(entry.name), qPrintable(problem));
            problemCount += static_cast<int>(problems.size());
            window->hide();
            continue;
        }
        const QString file = outDir.filePath(entry.name + QStringLiteral(".png"));
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "%s: cannot save %s\n", qPrintable(entry.name), qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        window->hide();
    }
    UP.reset();
    AD.reset();
    if (checking)
        std::printf("%d problem(s) on a work area of %dx%d with %s %g pt\n", problemCount, screenArea.width(),
                    screenArea.height(), qPrintable(shownFont),
                    QFontInfo(QApplication::font()).pointSizeF());
    return failures == 0 && problemCount == 0 ? 0 : 1;
}
