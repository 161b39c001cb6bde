#pragma once

#include "base/Result.h"
#include "platform/workbook/ZipWriter.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// The parts of an Open Packaging (zip) file, in memory, by part name.
//
// Reading is bounded, since workbooks come from outside: at most kMaxParts
// entries, kMaxPartBytes per part and kMaxTotalBytes in all.  A package is
// refused on the sizes its directory declares before anything is inflated,
// and a part that inflates to more (or less) than it declares is damaged, so
// a compressed bomb costs little more than its file.  Part names are
// only keys here: nothing read from a package is ever used as a file path.
// Writing keeps the order in which the parts were read; a part's bytes are
// written as they are held, so a part nobody changed comes back byte for byte.
class ZipPackage {
public:
    static constexpr int kMaxParts = 10000;
    // A part is held inflated while its workbook is open: these bound what an
    // open workbook's parts cost (WorkbookDocument bounds what is read from them).
    static constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;
    static constexpr qint64 kMaxTotalBytes = 768LL * 1024 * 1024;
    static constexpr qint64 kWatchedPartBytes = 16LL * 1024 * 1024;

    struct Limits {
        int parts = kMaxParts;
        qint64 partBytes = kMaxPartBytes;
        qint64 totalBytes = kMaxTotalBytes;
        // The XML parts that a reader takes whole into a tree (every .xml and
        // .rels part but the worksheets', whose cells are read as a stream):
        // refused on their declared size, before they are inflated.
        qint64 treePartBytes = kMaxPartBytes;
        // A worksheet part (under xl/worksheets/) larger than watchedPartBytes
        // is inflated in pieces and watched for a cell's text (<v>, <f>, an
        // inline <t>) of more than cellTextBytes, and for a row or cell out
        // of order: such a part is refused as soon as the text passes that,
        // or at that row or cell, before the rest is inflated (a smaller
        // part costs no more than its size).  0: not watched.
        // cellTextCharacters is the limit as the refusal names it.
        std::size_t cellTextBytes = 0;
        int cellTextCharacters = 0;
        qint64 watchedPartBytes = kWatchedPartBytes;
        // The nodes (elements, attributes and texts) that trees of the XML
        // parts and of the worksheets outside their cells may hold in all,
        // counted as each part inflates: a package past them is refused at
        // that part (a tree costs some 60 bytes a node, whatever the text).
        // The first part named as the shared texts are is not counted.
        // 0: not counted.
        qint64 treeNodes = 0;
        // The name of the sheet of a worksheet part (empty when the package
        // does not tell), given a reader of the package's parts by name: a
        // refusal names it.
        using PartReader = std::function<QByteArray(const QString &)>;
        std::function<QString(const PartReader &, const QString &)> worksheetName;
    };
    // Whether a part is one that Limits::treePartBytes bounds.
    static bool isTreePart(const QString &name);
    // Whether a part is named as the shared texts are (never counted as a tree).
    static bool isSharedStringsName(const QString &name);

    static bool looksLikeZip(const QByteArray &bytes);
    static Result<ZipPackage> read(const QByteArray &bytes);
    static Result<ZipPackage> read(const QByteArray &bytes, const Limits &limits);

    bool contains(const QString &name) const;
    // The bytes of a part; empty when there is no such part.
    QByteArray part(const QString &name) const;
    void setPart(const QString &name, QByteArray bytes);
    // As setPart, with the part held packed for writing until it is read
    // again: a large part costs its compressed size, and is compressed once.
    void setPackedPart(const QString &name, const QByteArray &bytes);
    // A part packed beforehand (ZipStreamPacker) with the method writeMethod().
    void setPackedPart(const QString &name, ZipEntryData packed);
    // How this build packs parts (the fuzz targets' build stores them).
    static ZipWriter::Method writeMethod();
    void removePart(const QString &name);
    QStringList partNames() const { return m_order; }
    // The nodes counted in a part as it was read (Limits::treeNodes); -1 when
    // it was not counted, or was changed since.
    qint64 treeNodes(const QString &name) const;
    // The nodes counted in all parts as they were read.
    qint64 treeNodesRead() const;
    // The nodes a tree of XML text would hold, as read() counts them (of a
    // worksheet: outside its cells), counted up to at most limit + 1.
    static qint64 countTreeNodes(const QByteArray &xml, bool isWorksheet, qint64 limit);

    Result<QByteArray> write() const;
    // Writes the package straight into a device open for writing (a file
    // being saved), without a copy of the whole package in memory.
    Status writeTo(QIODevice &device) const;

private:
    void addName(const QString &name, const QString &key);

    std::map<QString, QByteArray> m_parts; // keyed by lower-case name (package names ignore case)
    std::map<QString, ZipEntryData> m_packedParts; // the same keys: parts held packed
    std::map<QString, QString> m_names;    // lower-case key to the name as stored
    QStringList m_order;
    std::map<QString, qint64> m_treeNodes; // the same keys: nodes counted as read
};
