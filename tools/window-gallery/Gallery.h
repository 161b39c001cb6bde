#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// The window gallery: each scene builds one window of the program in one
// state, with recording hosts behind it, and hands it back; the gallery
// shows it and saves a picture of it.  Scenes register themselves from their
// own source file (one per folder of windows) with a GalleryScene object.
class GalleryStage {
public:
    // Keeps an object alive until the picture is taken.
    template <class T>
    T &keep(std::unique_ptr<T> object)
    {
        T &kept = *object;
        m_kept.push_back(std::shared_ptr<void>(std::move(object)));
        return kept;
    }
    template <class T, class... Args>
    T &make(Args &&...args)
    {
        return keep(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Runs just before the picture is taken (e.g. to open a drop-down).
    std::function<void()> beforePicture;

private:
    std::vector<std::shared_ptr<void>> m_kept;
};

using SceneBuilder = std::function<QWidget *(GalleryStage &)>;

struct GalleryScene {
    GalleryScene(const QString &name, SceneBuilder builder);
};

struct SceneEntry {
    QString name;
    SceneBuilder builder;
};
std::vector<SceneEntry> &galleryScenes();
