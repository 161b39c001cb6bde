#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

// Takes the desktop's file opener's place while it lives and records what
// a window hands to it: each opening is one address, one file.
class ShellRecorder : public QObject {
    Q_OBJECT
public:
    ShellRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~ShellRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    std::vector<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.push_back(url); }
};
