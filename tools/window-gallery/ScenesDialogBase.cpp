// Scenes of the dialog base.

#include "Gallery.h"

#include "dialogs/TvoDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const GalleryScene plainDialog(QStringLiteral("dialog-base"), [](GalleryStage &stage) -> QWidget * {
    auto &dialog = stage.make<TvoDialog>(0, QStringLiteral("UF_GalleryDialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral(" A dialog of the program "), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("&Close"), &dialog));
    dialog.resize(240, 90);
    return &dialog;
});

} // namespace
