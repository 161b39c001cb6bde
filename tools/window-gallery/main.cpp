// A development tool: pictures of the program's windows in their main
// states, for looking at layout, clipping, fonts and colours.  Not shipped.
//
//   window-gallery --list
//   window-gallery [--scene NAME]... --out DIR
//
// Run it under a real display (xvfb-run -a with QT_QPA_PLATFORM=xcb) to see
// the fonts and rendering the user gets; offscreen works for a quick look.

#include "Gallery.h"

#include "core/TvoUP.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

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
    parser.addOptions({list, scene, out});
    parser.addHelpOption();
    parser.process(app);

    if (parser.isSet(list)) {
        for (const SceneEntry &entry : galleryScenes())
            std::printf("%s\n", qPrintable(entry.name));
        return 0;
    }
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "window-gallery: --out DIR is needed\n");
        return 2;
    }
    const QDir outDir(parser.value(out));
    QDir().mkpath(outDir.path());
    loadCatalogueForTests();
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
        waitMs(300);
        if (stage.beforePicture) {
            stage.beforePicture();
            waitMs(200);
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
    return failures == 0 ? 0 : 1;
}
