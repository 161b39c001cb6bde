#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A file-backed stand-in for the system registry.
//
// Two roots are files: HKEY_CURRENT_USER (per user, read and written) and
// HKEY_LOCAL_MACHINE (read-only for the program).  HKEY_CLASSES_ROOT is the
// merged view of HKEY_CURRENT_USER\Software\Classes over
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes; writes to it go to the user's part.
//
// Where the files lie:
// - with TVO_REGISTRY_DIR set, both roots live in that folder
//   (HKEY_CURRENT_USER.json, HKEY_LOCAL_MACHINE.json), so every test has its
//   own registry;
// - otherwise HKEY_CURRENT_USER is in the XDG config folder
//   ($XDG_CONFIG_HOME/telvane-zav-orvex/registry) and HKEY_LOCAL_MACHINE is
//   the install's data file (<program folder>/../share/telvane-zav-orvex/registry).
// A missing HKEY_LOCAL_MACHINE file means the default the install lays down,
// compiled into the program (it describes the built-in workbook and schedule
// servers).  A missing HKEY_CURRENT_USER file is an empty root.
//
// Key paths and value names compare without regard to case and keep the case
// they were created with.  Values keep their kinds.  A damaged file is
// reported by every call that needs it and is never rewritten; a read of
// HKEY_CLASSES_ROOT passes over a user's file that cannot be used and reads
// the machine's classes (fileProblem() says why the user's is not used).
//
// Views: HKEY_LOCAL_MACHINE keys are stored by their 64-bit path.  A 32-bit
// process on 64-bit Windows sees SOFTWARE\<x> at SOFTWARE\WOW6432Node\<x>
// (SOFTWARE\Classes is shared).  This program is a 64-bit process, so its own
// view is the 64-bit view unless a test says otherwise.
namespace registry {

// The largest file a root is read from or written to: the settings the
// program keeps (preferences, window places, recent files, file types) take
// some tens of kilobytes at most.  A larger file is reported as a damaged
// one is, without being read, and left as it is; so is a user's file that
// the program would write larger (it writes compactly, so a file within the
// limit grows past it only by the keys a write lists).  A write that would
// make the file larger fails and leaves it as it was.
constexpr qint64 maxFileBytes = 4LL * 1024 * 1024;

enum class Root { CurrentUser, LocalMachine, ClassesRoot };
enum class View { Process, Bits64 };
enum class Kind { String, ExpandString, DWord, QWord, Binary, MultiString };

struct Value {
    Kind kind = Kind::String;
    QString text;          // String, ExpandString
    qint64 number = 0;     // DWord (32-bit signed), QWord
    QByteArray bytes;      // Binary
    QStringList strings;   // MultiString

    static Value string(const QString &text);
    static Value dword(qint32 number);
    bool operator==(const Value &other) const = default;
};

QString rootName(Root root);

// The value, or nullopt when the key or the value is missing.  Fails when
// the root's file is damaged or cannot be read.
Result<std::optional<Value>> readValue(Root root, const QString &key, const QString &name,
                                       View view = View::Process);
Result<bool> keyExists(Root root, const QString &key, View view = View::Process);
// The names of a key's values and of its direct subkeys (empty when missing).
Result<QStringList> valueNames(Root root, const QString &key, View view = View::Process);
Result<QStringList> subkeyNames(Root root, const QString &key, View view = View::Process);

// Writes merge, as a registry keeps each value: a write of the file makes
// this process's changes (values set, keys made or removed) on what the file
// holds at that moment, read again while the file is held against every
// other save of it, so that two programs (one user's two sessions) writing
// at once both keep their values, and a value or key another program
// removed is not brought back.  Writing a value as this process last read
// or wrote it is no change: the file keeps what another program made of it
// since.  Writing the default the caller took for a value it read as
// missing stores it only where the file still holds no such value.

// Stores a value, creating the key and every missing key above it.
// HKEY_LOCAL_MACHINE is read-only; a damaged file is never rewritten.  A
// write that fails (a full disk) leaves the file as it was and forgets the
// change, so what the calls read is what the file holds.
Status writeValue(Root root, const QString &key, const QString &name, const Value &value);
Status createKey(Root root, const QString &key);
// Removes a key with its subkeys; removing a missing key succeeds.
Status deleteKey(Root root, const QString &key);
// Tells that the caller took value as the default of a value it has just
// read as missing: a later write of that value by this process stores it
// only where the value is still missing then.
void rememberDefault(Root root, const QString &key, const QString &name, const Value &value);

// Where the roots' files are (the HKEY_LOCAL_MACHINE file may be absent).
QString filePath(Root root);
// Why a root's file cannot be used (damaged, larger than the limit, or not
// readable), naming the file; empty when it can be used or does not exist.
// HKEY_CLASSES_ROOT answers for the user's file, where its writes go.
QString fileProblem(Root root);

// The process's own view of HKEY_LOCAL_MACHINE: false (the default) for a
// 64-bit process; tests set true to act as a 32-bit process on 64-bit Windows.
void setProcessIs32Bit(bool is32Bit);
bool processIs32Bit();

// Groups writes: inside a batch, writes go to memory and the file is written
// once, by commit() or when the last batch ends.  A write that fails inside
// the batch still fails at once.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    // Writes what the batch changed so far (also when other batches are open).
    Status commit();

private:
    bool m_open = true;
};

// The default HKEY_LOCAL_MACHINE as compiled in (the install's data file).
QByteArray defaultLocalMachineData();

// For tests, which run with rights that no folder refuses: the hook is asked
// for every write of a root's file; when it answers a byte count, the disk
// takes only that many bytes of the file, as a full disk does.  An empty
// hook removes it.
using WriteFault = std::function<std::optional<qint64>(const QString &path)>;
void setWriteFaultForTests(WriteFault fault);

} // namespace registry
