/*
 * Opens and makes password-protected Office packages in the agile format. The password never
 * encrypts the content itself: it is stretched into keys that encrypt a random package key, and
 * the package key encrypts the content and its integrity code. Reading goes in three steps: read()
 * parses the XML descriptor, unlock() turns a password into the package key, and decryptPackage()
 * checks the stream with that key before decrypting it. encrypt() does the reverse in one call and
 * returns both streams. The two directions share the block keys, the key and vector derivation and
 * the segment size, so a change to one of these must suit both.
 */
#include "platform/officecrypto/AgileEncryption.h"

#include "platform/officecrypto/EncryptedPackage.h"

#include <QtEndian>

#include <pugixml.hpp>

#include <cstring>

using namespace officecrypto;

namespace {

using Parameters = AgileEncryption::CipherParameters;

// The XML starts after eight bytes of version and flags, the length of kAgileVersionHeader on the
// writing side.
constexpr qsizetype kDescriptorOffset = 8;
// Each segment has its own vector, so both directions must cut at the same places. The size is a
// multiple of the cipher block, which leaves only the last segment in need of padding.
constexpr qint64 kSegmentSize = 4096;
constexpr int kAesBlockSize = 16;
const char *const kPasswordEncryptorUri = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// The fixed block keys that make the format's derived keys and vectors distinct.
constexpr char kVerifierInputBlock[] = "\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79";
constexpr char kVerifierValueBlock[] = "\xd7\xaa\x0f\x6d\x30\x61\x34\x4e";
constexpr char kKeyValueBlock[] = "\x14\x6e\x0b\xe7\xab\xac\xd0\xd6";
constexpr char kHmacKeyBlock[] = "\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6";
constexpr char kHmacValueBlock[] = "\xa0\x67\x7f\x02\xb2\x2c\x84\x33";

// The string literals hold nine bytes, the last being the terminator. The array type rejects a
// literal of another length at compile time, and the view leaves the terminator out, since hashing
// it would change every derived key.
QByteArrayView blockKey(const char (&bytes)[9])
{
    return QByteArrayView(bytes, 8);
}

template <typename T>
OfficeCryptoResult<T> damaged(const QString &detail)
{
    return OfficeCryptoResult<T>::damaged(detail);
}

// The name without its namespace prefix: the descriptor's prefixes vary by writer.
const char *localName(const char *name)
{
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Looks at direct children only and returns the first match. Without one the result is an empty
// node, which pugixml lets callers query as if it had no children and no attributes, so lookups
// can be chained without a check between them.
pugi::xml_node childNamed(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node child : parent.children()) {
        if (std::strcmp(localName(child.name()), name) == 0)
            return child;
    }
    return {};
}

// Accepts plain decimal digits only, so a sign, a fraction or an empty value counts as missing.
// Ten characters are the length of 4294967295, so the 64-bit sum cannot overflow before the range
// check: "4294967296" passes the length test and is turned down there.
std::optional<quint32> unsignedAttribute(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    const QByteArray text = QByteArray(attribute.value()).trimmed();
    if (!attribute || text.isEmpty() || text.size() > 10)
        return std::nullopt;
    quint64 value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + quint64(digit - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return quint32(value);
}

// An absent attribute, a bad character and an empty value all give the same answer, so callers
// need one test and may rely on at least one byte.
std::optional<QByteArray> base64Attribute(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(attribute.value()).trimmed(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

// Reads the attributes that the package key and the password key have in common; what names the
// element in error texts. Missing values and contradictory sizes are damage, while a well-formed
// choice this code does not handle is reported as unsupported.
OfficeCryptoResult<Parameters> readParameters(pugi::xml_node node, const QString &what)
{
    const auto saltSize = unsignedAttribute(node, "saltSize");
    const auto blockSize = unsignedAttribute(node, "blockSize");
    const auto keyBits = unsignedAttribute(node, "keyBits");
    const auto digestSize = unsignedAttribute(node, "hashSize");
    const auto salt = base64Attribute(node, "saltValue");
    if (!saltSize || !blockSize || !keyBits || !digestSize || !salt)
        return damaged<Parameters>(what + QStringLiteral(" lacks a size or its salt"));

    // The algorithms are settled before the sizes are compared, because the expected digest size
    // depends on the hash.
    const QString cipher = QString::fromUtf8(node.attribute("cipherAlgorithm").value());
    const QString chaining = QString::fromUtf8(node.attribute("cipherChaining").value());
    const auto hashAlgorithm = hashAlgorithmFromName(QString::fromUtf8(node.attribute("hashAlgorithm").value()));
    if (cipher != QLatin1String("AES"))
        return OfficeCryptoResult<Parameters>::unsupported(QStringLiteral("a cipher other than AES"));
    if (chaining != QLatin1String("ChainingModeCBC"))
        return OfficeCryptoResult<Parameters>::unsupported(QStringLiteral("a cipher mode other than CBC"));
    if (!hashAlgorithm)
        return OfficeCryptoResult<Parameters>::unsupported(QStringLiteral("a hash other than SHA-1 or SHA-2"));
    if (*keyBits != 128 && *keyBits != 192 && *keyBits != 256)
        return OfficeCryptoResult<Parameters>::unsupported(QStringLiteral("an unknown AES key size"));
    // Later code uses these sizes as lengths without checking them again. The digest size must be
    // the one the hash really has (64 for SHA-512), and the announced salt size must equal the
    // number of decoded salt bytes.
    if (*blockSize != kAesBlockSize || *digestSize != quint32(hashSize(*hashAlgorithm)) || *saltSize < 1
        || *saltSize > 65536 || *saltSize != quint32(salt->size()))
        return damaged<Parameters>(what + QStringLiteral(" has impossible sizes"));

    Parameters parameters;
    parameters.saltSize = *saltSize;
    parameters.blockSize = *blockSize;
    parameters.keyBits = *keyBits;
    parameters.hashSize = *digestSize;
    parameters.hashAlgorithm = *hashAlgorithm;
    parameters.salt = *salt;
    return parameters;
}

// The first encryptor with the password URI decides, even when it holds no encryptedKey; the
// result is then empty, as it is when there is no such encryptor.
pugi::xml_node passwordKeyEncryptor(pugi::xml_node encryption)
{
    for (pugi::xml_node encryptor : childNamed(encryption, "keyEncryptors").children()) {
        if (std::strcmp(localName(encryptor.name()), "keyEncryptor") == 0
            && std::strcmp(encryptor.attribute("uri").value(), kPasswordEncryptorUri) == 0)
            return childNamed(encryptor, "encryptedKey");
    }
    return {};
}

// A key for one purpose: the stretched password hash with a block key, cut or padded.
QByteArray derivedKey(const Parameters &parameters, QByteArrayView stretched, QByteArrayView block)
{
    // With SHA-512 a 256-bit key is the first 32 of 64 hash bytes; SHA-1 gives only 20, so the
    // same key size needs padding.
    return fitToLength(hash(parameters.hashAlgorithm, {stretched, block}), qsizetype(parameters.keyBits / 8));
}

// The vector for one purpose: the salt hashed with a block, which is either a fixed block key or a
// segment's number, fitted to the cipher's block size. It needs no secret, so it can be worked out
// before any password is known.
QByteArray derivedIv(const Parameters &parameters, QByteArrayView block)
{
    return fitToLength(hash(parameters.hashAlgorithm, {parameters.salt, block}), qsizetype(parameters.blockSize));
}

// Sets up a decryptor for one short value. decryptPackage keeps a single decryptor instead, since
// its key stays the same and only the vector changes.
std::optional<QByteArray> decryptCbc(QByteArrayView key, QByteArrayView iv, QByteArrayView input)
{
    AesDecryptor decryptor(key, AesDecryptor::Mode::Cbc);
    return decryptor.decrypt(input, iv);
}

} // namespace

// Parses and checks the descriptor without a password; the encrypted values are stored as they
// are, for unlock and checkIntegrity to decrypt.
OfficeCryptoResult<AgileEncryption> AgileEncryption::read(QByteArrayView encryptionInfo)
{
    using Outcome = OfficeCryptoResult<AgileEncryption>;
    // The XML needs at least one byte after the header, and slicing at the offset is valid only
    // once this holds.
    if (encryptionInfo.size() <= kDescriptorOffset)
        return Outcome::damaged(QStringLiteral("the encryption description is truncated"));
    QByteArrayView xml = encryptionInfo.sliced(kDescriptorOffset);
    if (xml.size() > kMaxDescriptorBytes)
        return Outcome::damaged(QStringLiteral("the encryption description is too large"));

    // The default options read no document type declaration and resolve no
    // external entity: the descriptor is data, nothing more.
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), std::size_t(xml.size()), pugi::parse_default, pugi::encoding_auto))
        return Outcome::damaged(QStringLiteral("the encryption description is not well-formed XML"));
    const pugi::xml_node encryption = document.document_element();
    if (std::strcmp(localName(encryption.name()), "encryption") != 0)
        return Outcome::damaged(QStringLiteral("the encryption description has no encryption element"));

    auto package = readParameters(childNamed(encryption, "keyData"), QStringLiteral("the package key description"));
    if (!package)
        return Outcome::failureOf(package);
    // Without a password encryptor the file may be intact, but no password can open it, hence
    // unsupported and not damaged.
    const pugi::xml_node encryptedKey = passwordKeyEncryptor(encryption);
    if (!encryptedKey)
        return Outcome::unsupported(QStringLiteral("a key that only a certificate opens"));
    auto password = readParameters(encryptedKey, QStringLiteral("the password key description"));
    if (!password)
        return Outcome::failureOf(password);

    AgileEncryption agile;
    agile.m_package = std::move(package).value();
    agile.m_password = std::move(password).value();
    const auto spinCount = unsignedAttribute(encryptedKey, "spinCount");
    const auto verifierInput = base64Attribute(encryptedKey, "encryptedVerifierHashInput");
    const auto verifierValue = base64Attribute(encryptedKey, "encryptedVerifierHashValue");
    const auto keyValue = base64Attribute(encryptedKey, "encryptedKeyValue");
    if (!spinCount || !verifierInput || !verifierValue || !keyValue)
        return Outcome::damaged(QStringLiteral("the password key description is incomplete"));
    // The count comes from the file and sets how many rounds unlock has to run, so the limit
    // bounds the time one password attempt can take.
    if (*spinCount > kMaxSpinCount)
        return Outcome::damaged(QStringLiteral("the password key asks for too many hashing rounds"));
    agile.m_spinCount = *spinCount;
    agile.m_encryptedVerifierHashInput = *verifierInput;
    agile.m_encryptedVerifierHashValue = *verifierValue;
    agile.m_encryptedKeyValue = *keyValue;

    // The element may be absent, but its two values belong together: one without the other is
    // damage.
    const pugi::xml_node integrity = childNamed(encryption, "dataIntegrity");
    if (integrity) {
        const auto hmacKey = base64Attribute(integrity, "encryptedHmacKey");
        const auto hmacValue = base64Attribute(integrity, "encryptedHmacValue");
        if (!hmacKey || !hmacValue)
            return Outcome::damaged(QStringLiteral("the integrity description is incomplete"));
        agile.m_hasIntegrity = true;
        agile.m_encryptedHmacKey = *hmacKey;
        agile.m_encryptedHmacValue = *hmacValue;
    }
    return agile;
}

// Returns the package key when the password is right, WrongPassword when the verifier does not
// match, and damaged when the stored values cannot have the needed sizes. The key is a secret that
// passes to the caller; the intermediate secrets are wiped as soon as they have been used.
OfficeCryptoResult<QByteArray> AgileEncryption::unlock(const QString &password) const
{
    using Outcome = OfficeCryptoResult<QByteArray>;
    const Parameters &p = m_password;
    QByteArray secret = passwordBytes(password);
    // The salt goes before the password, as in encryptPasswordKey. The slow stretching runs once,
    // and each of the three keys then costs one more hash with its own block key.
    QByteArray stretched = stretchHash(p.hashAlgorithm, hash(p.hashAlgorithm, {p.salt, secret}), m_spinCount);
    wipe(secret);
    QByteArray inputKey = derivedKey(p, stretched, blockKey(kVerifierInputBlock));
    QByteArray valueKey = derivedKey(p, stretched, blockKey(kVerifierValueBlock));
    QByteArray keyKey = derivedKey(p, stretched, blockKey(kKeyValueBlock));
    wipe(stretched);
    // These three values use the salt itself as their vector, not one from derivedIv; they stay
    // distinct because each has its own key.
    const QByteArray iv = fitToLength(p.salt, qsizetype(p.blockSize));

    std::optional<QByteArray> verifierInput = decryptCbc(inputKey, iv, m_encryptedVerifierHashInput);
    std::optional<QByteArray> verifierValue = decryptCbc(valueKey, iv, m_encryptedVerifierHashValue);
    std::optional<QByteArray> packageKey = decryptCbc(keyKey, iv, m_encryptedKeyValue);
    wipe(inputKey);
    wipe(valueKey);
    wipe(keyKey);
    // Decrypted values come in whole blocks and may carry padding, so the sizes are lower bounds:
    // a 20-byte SHA-1 hash fills 32 bytes. The cuts below rely on this check.
    if (!verifierInput || !verifierValue || !packageKey || verifierInput->size() < qsizetype(p.saltSize)
        || verifierValue->size() < qsizetype(p.hashSize) || packageKey->size() < qsizetype(m_package.keyBits / 8)) {
        if (packageKey)
            wipe(*packageKey);
        return Outcome::damaged(QStringLiteral("the password verifier has impossible sizes"));
    }
    // The stored hash was made from the verifier without its padding, so only saltSize bytes are
    // hashed. A wrong password gives wrong keys, and the two hashes then differ.
    const QByteArray inputHash = hash(p.hashAlgorithm, {verifierInput->left(p.saltSize)});
    if (!equalSecrets(inputHash, verifierValue->left(p.hashSize))) {
        wipe(*packageKey);
        return Outcome::failure(OfficeCryptoStatus::WrongPassword);
    }
    // Drops the padding: a 192-bit key has 24 bytes but is stored in 32.
    packageKey->truncate(m_package.keyBits / 8);
    return std::move(*packageKey);
}

// Recomputes the HMAC over the whole encrypted stream and compares it with the decrypted one. The
// answer is either true or a failure, never false, so callers test the result and not its value.
OfficeCryptoResult<bool> AgileEncryption::checkIntegrity(QByteArrayView key, QByteArrayView packageStream) const
{
    using Outcome = OfficeCryptoResult<bool>;
    if (!m_hasIntegrity)
        return true;
    const Parameters &p = m_package;
    // Both values are encrypted with the package key, under vectors made from the package's salt,
    // so this works only after unlock.
    std::optional<QByteArray> hmacKey = decryptCbc(key, derivedIv(p, blockKey(kHmacKeyBlock)), m_encryptedHmacKey);
    std::optional<QByteArray> hmacValue = decryptCbc(key, derivedIv(p, blockKey(kHmacValueBlock)), m_encryptedHmacValue);
    if (!hmacKey || !hmacValue || hmacValue->size() < qsizetype(p.hashSize))
        return Outcome::damaged(QStringLiteral("the integrity code cannot be decrypted"));
    const QByteArray expected = hmacValue->left(p.hashSize);
    // Writers differ on the HMAC key's length: the hash size or the salt size.
    for (quint32 keyLength : {p.hashSize, p.saltSize}) {
        // With SHA-512 and a 16-byte salt, the first 64 bytes of the key are tried, then the first
        // 16. A length the decrypted key does not reach is passed over.
        if (qsizetype(keyLength) <= hmacKey->size()
            && equalSecrets(hmac(p.hashAlgorithm, hmacKey->left(keyLength), packageStream), expected)) {
            wipe(*hmacKey);
            return true;
        }
    }
    wipe(*hmacKey);
    return Outcome::damaged(QStringLiteral("the content fails its integrity check"));
}

// Expects the key from unlock. The integrity check comes first, so content that fails it is
// reported before any of it is decrypted.
OfficeCryptoResult<QByteArray> AgileEncryption::decryptPackage(QByteArrayView key, QByteArrayView packageStream) const
{
    using Outcome = OfficeCryptoResult<QByteArray>;
    auto integrity = checkIntegrity(key, packageStream);
    if (!integrity)
        return Outcome::failureOf(integrity);
    auto package = EncryptedPackage::read(packageStream, m_package.blockSize);
    if (!package)
        return Outcome::failureOf(package);

    AesDecryptor decryptor(key, AesDecryptor::Mode::Cbc);
    // The buffer can stay uninitialized because the segments cover it from end to end, and a
    // segment that fails ends the call without returning it.
    QByteArray plain(package->encrypted.size(), Qt::Uninitialized);
    quint32 segment = 0;
    for (qint64 offset = 0; offset < package->encrypted.size(); offset += kSegmentSize, ++segment) {
        // The segment's number, counted from 0 and stored in little-endian order, is the block for
        // its vector. For 10000 encrypted bytes the segments start at 0, 4096 and 8192, and the
        // last has 1808 bytes.
        unsigned char segmentNumber[4];
        qToLittleEndian(segment, segmentNumber);
        const QByteArray iv = derivedIv(m_package, QByteArrayView(segmentNumber, 4));
        const qint64 length = std::min(kSegmentSize, package->encrypted.size() - offset);
        if (!decryptor.decrypt(package->encrypted.sliced(offset, length), plain.data() + offset, iv))
            return Outcome::damaged(QStringLiteral("the encrypted package cannot be decrypted"));
    }
    // The decrypted bytes include the last segment's padding; the size stored in the stream says
    // where the content ends.
    plain.truncate(package->plainSize);
    return plain;
}

// ---------------------------------------------------------------- writing

namespace {

const char *const kEncryptionNamespace = "http://schemas.microsoft.com/office/2006/encryption";
// The same text as kPasswordEncryptorUri, in another role: here it binds the prefix p, there it is
// the uri value by which the reader finds the password encryptor.
const char *const kPasswordNamespace = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
const char *const kCertificateNamespace = "http://schemas.microsoft.com/office/2006/keyEncryptor/certificate";
// Version 4.4, then the reserved flag that agile descriptors carry.
constexpr char kAgileVersionHeader[] = "\x04\x00\x04\x00\x40\x00\x00\x00";

// The one set of algorithms used for writing. An empty salt, the sign of a failed random source,
// passes through here and is caught in encrypt.
Parameters writtenParameters(QByteArray salt)
{
    Parameters parameters;
    parameters.saltSize = quint32(salt.size());
    parameters.blockSize = kAesBlockSize;
    parameters.keyBits = 256;
    parameters.hashAlgorithm = HashAlgorithm::Sha512;
    parameters.hashSize = quint32(hashSize(parameters.hashAlgorithm));
    parameters.salt = std::move(salt);
    return parameters;
}

// Pads to whole cipher blocks; the padding is never read back (the sizes say where the content ends).
QByteArray padToBlocks(QByteArrayView bytes)
{
    QByteArray padded(bytes.toByteArray());
    // The outer remainder keeps whole blocks as they are: 20 bytes get 12 more, while 32 get none
    // and not another 16.
    padded.append((kAesBlockSize - padded.size() % kAesBlockSize) % kAesBlockSize, '\0');
    return padded;
}

// Writes the attributes readParameters asks for. The algorithm names are fixed text, so they must
// be changed together with writtenParameters, or the descriptor would name a hash that was not
// used.
void setParameterAttributes(pugi::xml_node node, const Parameters &parameters)
{
    node.append_attribute("saltSize") = parameters.saltSize;
    node.append_attribute("blockSize") = parameters.blockSize;
    node.append_attribute("keyBits") = parameters.keyBits;
    node.append_attribute("hashSize") = parameters.hashSize;
    node.append_attribute("cipherAlgorithm") = "AES";
    node.append_attribute("cipherChaining") = "ChainingModeCBC";
    node.append_attribute("hashAlgorithm") = "SHA512";
    node.append_attribute("saltValue") = parameters.salt.toBase64().constData();
}

// Holds encrypted values only. A field that is still empty means its encryption failed or was not
// tried.
struct PasswordKey {
    QByteArray verifierHashInput;
    QByteArray verifierHashValue;
    QByteArray keyValue;
};

// The encrypted fields of the password's key encryptor.
std::optional<PasswordKey> encryptPasswordKey(const Parameters &p, quint32 spinCount, const QString &password,
                                              QByteArrayView packageKey)
{
    // The counterpart of unlock: the order of salt and password, the block keys and the vector
    // must match it, or the right password would be refused.
    QByteArray secret = passwordBytes(password);
    QByteArray stretched = stretchHash(p.hashAlgorithm, hash(p.hashAlgorithm, {p.salt, secret}), spinCount);
    wipe(secret);
    QByteArray inputKey = derivedKey(p, stretched, blockKey(kVerifierInputBlock));
    QByteArray valueKey = derivedKey(p, stretched, blockKey(kVerifierValueBlock));
    QByteArray keyKey = derivedKey(p, stretched, blockKey(kKeyValueBlock));
    wipe(stretched);
    const QByteArray iv = fitToLength(p.salt, qsizetype(p.blockSize));
    const QByteArray verifier = randomBytes(p.saltSize);
    PasswordKey key;
    // When the random source fails the encryptions are skipped but the keys are still wiped below;
    // the empty fields then turn into the failure.
    if (!verifier.isEmpty()) {
        key.verifierHashInput = encryptCbc(inputKey, iv, padToBlocks(verifier));
        // The hash is taken before padding, because unlock hashes only the verifier's own bytes.
        key.verifierHashValue = encryptCbc(valueKey, iv, padToBlocks(hash(p.hashAlgorithm, {verifier})));
        key.keyValue = encryptCbc(keyKey, iv, padToBlocks(packageKey));
    }
    wipe(inputKey);
    wipe(valueKey);
    wipe(keyKey);
    if (key.verifierHashInput.isEmpty() || key.verifierHashValue.isEmpty() || key.keyValue.isEmpty())
        return std::nullopt;
    return key;
}

// The package's size, then each segment of 4096 bytes encrypted with its own vector.
QByteArray encryptSegments(const Parameters &p, QByteArrayView key, QByteArrayView package)
{
    // The size field holds the length before padding and is not encrypted. A package of 5000 bytes
    // gives segments of 4096 and 904 bytes, the latter padded to 912, so the stream has 8 + 5008 =
    // 5016 bytes.
    QByteArray stream(8, Qt::Uninitialized);
    qToLittleEndian(quint64(package.size()), stream.data());
    // Only the last segment can grow, by at most 15 bytes, so one extra block is enough room.
    stream.reserve(8 + package.size() + kAesBlockSize);
    quint32 segment = 0;
    for (qint64 offset = 0; offset < package.size(); offset += kSegmentSize, ++segment) {
        unsigned char segmentNumber[4];
        qToLittleEndian(segment, segmentNumber);
        const QByteArray iv = derivedIv(p, QByteArrayView(segmentNumber, 4));
        const QByteArray encrypted =
            encryptCbc(key, iv, padToBlocks(package.sliced(offset, std::min(kSegmentSize, package.size() - offset))));
        // An empty stream stands for failure; a successful one has at least its eight size bytes.
        if (encrypted.isEmpty())
            return {};
        stream.append(encrypted);
    }
    return stream;
}

// Builds the XML that read() parses, so element and attribute names must agree on both sides.
// Binary values go in as base64.
QByteArray descriptorXml(const Parameters &package, const Parameters &password, quint32 spinCount,
                         const PasswordKey &key, const QByteArray &encryptedHmacKey,
                         const QByteArray &encryptedHmacValue)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node encryption = document.append_child("encryption");
    encryption.append_attribute("xmlns") = kEncryptionNamespace;
    encryption.append_attribute("xmlns:p") = kPasswordNamespace;
    encryption.append_attribute("xmlns:c") = kCertificateNamespace;
    setParameterAttributes(encryption.append_child("keyData"), package);
    pugi::xml_node integrity = encryption.append_child("dataIntegrity");
    integrity.append_attribute("encryptedHmacKey") = encryptedHmacKey.toBase64().constData();
    integrity.append_attribute("encryptedHmacValue") = encryptedHmacValue.toBase64().constData();
    pugi::xml_node encryptor = encryption.append_child("keyEncryptors").append_child("keyEncryptor");
    encryptor.append_attribute("uri") = kPasswordEncryptorUri;
    // The prefix must be the one bound to the password namespace above; read() strips it with
    // localName.
    pugi::xml_node encryptedKey = encryptor.append_child("p:encryptedKey");
    encryptedKey.append_attribute("spinCount") = spinCount;
    setParameterAttributes(encryptedKey, password);
    encryptedKey.append_attribute("encryptedVerifierHashInput") = key.verifierHashInput.toBase64().constData();
    encryptedKey.append_attribute("encryptedVerifierHashValue") = key.verifierHashValue.toBase64().constData();
    encryptedKey.append_attribute("encryptedKeyValue") = key.keyValue.toBase64().constData();

    // pugixml may hand over its output in several pieces, so each is appended.
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void *data, std::size_t size) override { bytes.append(static_cast<const char *>(data), qsizetype(size)); }
    } writer;
    // Spreadsheet programs write the declaration, a line break, then the descriptor on one line.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // Raw format puts nothing between the declaration and the root element, which is what lets
    // this search find the place for the line break.
    writer.bytes.replace("?><encryption", "?>\r\n<encryption");
    return writer.bytes;
}

} // namespace

// Fails on empty content, on a failed random source and on a failed cipher. Salts, package key and
// HMAC key are new for each call, so encrypting the same content twice gives different streams.
Result<AgileEncryption::EncryptedStreams> AgileEncryption::encrypt(QByteArrayView package, const QString &password,
                                                                   quint32 spinCount)
{
    using Outcome = Result<EncryptedStreams>;
    if (package.isEmpty())
        return Outcome::failure(QStringLiteral("there is no content to encrypt"));
    const Parameters packageParameters = writtenParameters(randomBytes(16));
    const Parameters passwordParameters = writtenParameters(randomBytes(16));
    QByteArray key = randomBytes(packageParameters.keyBits / 8);
    QByteArray hmacKey = randomBytes(packageParameters.hashSize);
    if (packageParameters.salt.isEmpty() || passwordParameters.salt.isEmpty() || key.isEmpty() || hmacKey.isEmpty())
        return Outcome::failure(QStringLiteral("the system's random source failed"));

    EncryptedStreams streams;
    // The content must be encrypted first, since the integrity code is computed over the encrypted
    // bytes. A failure here is not returned at once: it shows as an empty stream in the check
    // below, after both secrets have been wiped.
    streams.encryptedPackage = encryptSegments(packageParameters, key, package);
    // The integrity code covers the whole stream, its size field included.
    const QByteArray hmacValue = hmac(packageParameters.hashAlgorithm, hmacKey, streams.encryptedPackage);
    const QByteArray encryptedHmacKey =
        encryptCbc(key, derivedIv(packageParameters, blockKey(kHmacKeyBlock)), padToBlocks(hmacKey));
    const QByteArray encryptedHmacValue =
        encryptCbc(key, derivedIv(packageParameters, blockKey(kHmacValueBlock)), padToBlocks(hmacValue));
    wipe(hmacKey);
    // The last use of the package key, which must come before it is wiped; from here on it exists
    // only in its encrypted form in the descriptor.
    const std::optional<PasswordKey> passwordKey = encryptPasswordKey(passwordParameters, spinCount, password, key);
    wipe(key);
    if (streams.encryptedPackage.isEmpty() || encryptedHmacKey.isEmpty() || encryptedHmacValue.isEmpty() || !passwordKey)
        return Outcome::failure(QStringLiteral("the cipher failed"));

    // The length is given because the header contains zero bytes; read as a plain C string it
    // would end after the first byte.
    streams.encryptionInfo = QByteArray(kAgileVersionHeader, 8)
                             + descriptorXml(packageParameters, passwordParameters, spinCount, *passwordKey,
                                             encryptedHmacKey, encryptedHmacValue);
    return streams;
}
