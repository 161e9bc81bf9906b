#include "profiles/Vorlix_PasswordVault.h"

#include "app/AppIdentity.h"
#include "app/Log.h"
#include "app/Vorlix_FunctionLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <atomic>

namespace {

const char kMark[] = "$vx1$";
// Contents of the key file: either the key itself or a note that it lives in the secret service.
const char kKeyPrefix[] = "key:";
const char kInSecretService[] = "secret-service";
const int kKeySize = crypto_secretbox_KEYBYTES;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Starts `job` and waits for it in a local event loop (user input held back, so no second action
// starts meanwhile). On a time-out the job is left to finish and delete itself.
bool runKeychainJob(QKeychain::Job *job, QKeychain::Error &error, QString &errorText,
                    QByteArray *data)
{
    bool done = false;
    error = QKeychain::OtherError;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *finished) {
        done = true;
        error = finished->error();
        errorText = finished->errorString();
        if (data && error == QKeychain::NoError)
            *data = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
        loop.quit();
    });
    QTimer::singleShot(Vorlix_PasswordVault::kKeychainTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done)
        errorText = QStringLiteral("no answer within %1 s").arg(Vorlix_PasswordVault::kKeychainTimeoutMs / 1000);
    return done;
}

} // namespace

Vorlix_PasswordVault::Vorlix_PasswordVault(const QString &settingsPath)
    : settingsPath(settingsPath)
{
    const QFileInfo settings(settingsPath);
    keyFile = settings.absoluteDir().filePath(settings.completeBaseName() + QStringLiteral(".key"));
}

Vorlix_PasswordVault::~Vorlix_PasswordVault()
{
    forgetKey();
}

QString Vorlix_PasswordVault::mark()
{
    return QString::fromLatin1(kMark);
}

bool Vorlix_PasswordVault::isProtected(const QString &field)
{
    return field.startsWith(QLatin1String(kMark));
}

QString Vorlix_PasswordVault::keychainService()
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(Vorlix::kOrganisationName),
                                       QString::fromLatin1(Vorlix::kApplicationName));
}

QString Vorlix_PasswordVault::keychainKey() const
{
    // Named after the settings file, so each store has its own key.
    return QStringLiteral("master-key:%1").arg(QFileInfo(settingsPath).absoluteFilePath());
}

bool Vorlix_PasswordVault::protect(const QString &password, QString &field)
{
    VORLIX_TRACE("Vorlix_PasswordVault::protect");
    field.clear();
    if (!sodiumReady()) {
        logError(QStringLiteral("Vorlix_PasswordVault::protect"),
                 QStringLiteral("The cipher library could not be initialised"));
        return false;
    }
    if (!ensureKey()) {
        logError(QStringLiteral("Vorlix_PasswordVault::protect"),
                 QStringLiteral("There is no master key: the password cannot be protected"));
        return false;
    }

    const QByteArray plain = password.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    field = mark() + QString::fromLatin1(sealed.toBase64());
    return true;
}

bool Vorlix_PasswordVault::unprotect(const QString &field, QString &password)
{
    VORLIX_TRACE("Vorlix_PasswordVault::unprotect");
    password.clear();
    if (!isProtected(field)) {
        password = field;
        return true;
    }

    const auto decoded = QByteArray::fromBase64Encoding(field.mid(mark().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded.decoded.size() < overhead)
        return false; // damaged: no key can open it
    if (!sodiumReady() || !ensureKey())
        return false;

    const QByteArray &sealed = *decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        return false; // another key, or altered
    }
    password = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return true;
}

// Finds the key once per vault. Order: the key file (the key itself, or the note that it lives in
// the secret service); else the secret service; else a new key, kept in the secret service when
// one answers and in the key file when none does.
bool Vorlix_PasswordVault::ensureKey()
{
    if (keyTried)
        return key.size() == kKeySize;
    keyTried = true;
    VORLIX_TRACE("Vorlix_PasswordVault::ensureKey");
    const QString origin = QStringLiteral("Vorlix_PasswordVault::ensureKey");

    QFile file(keyFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            // Never replace a key that is there but cannot be read now.
            logError(origin, QStringLiteral("Unable to read the key file '%1'").arg(keyFile));
            return false;
        }
        QByteArray content = file.readAll().trimmed();
        file.close();
        const bool used = useKeyFile(content);
        sodium_memzero(content.data(), static_cast<size_t>(content.size()));
        if (used || place != KeyPlace::None)
            return used;
        // A damaged file holds no usable key: a new one replaces it below.
        logWarning(origin, QStringLiteral("The key file '%1' holds no valid key; a new key replaces it").arg(keyFile));
    }

    QByteArray secret;
    switch (readKeyring(secret)) {
    case KeyringAnswer::Found:
        key = secret;
        place = KeyPlace::SecretService;
        sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
        writeKeyFile(kInSecretService);
        return true;
    case KeyringAnswer::NotFound: {
        QByteArray fresh(kKeySize, '\0');
        randombytes_buf(fresh.data(), kKeySize);
        if (writeKeyring(fresh)) {
            key = fresh;
            place = KeyPlace::SecretService;
            sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
            logInfo(origin, QStringLiteral("A new master key is kept in the secret service"));
            writeKeyFile(kInSecretService);
            return true;
        }
        sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
        return createKeyFile();
    }
    case KeyringAnswer::Failed:
        break;
    }
    return createKeyFile();
}

// Takes the key from the key file's content. Sets `place` to SecretService (with no key) when the
// file says the key lives there but the secret service cannot give it now.
bool Vorlix_PasswordVault::useKeyFile(const QByteArray &content)
{
    const QString origin = QStringLiteral("Vorlix_PasswordVault::ensureKey");
    if (content.startsWith(kKeyPrefix)) {
        const auto decoded = QByteArray::fromBase64Encoding(content.mid(int(sizeof(kKeyPrefix)) - 1),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != kKeySize)
            return false;
        key = *decoded;
        place = KeyPlace::File;
        noteKeyInFile();
        return true;
    }
    if (content != kInSecretService)
        return false;

    place = KeyPlace::SecretService;
    QByteArray secret;
    switch (readKeyring(secret)) {
    case KeyringAnswer::Found:
        key = secret;
        sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
        return true;
    case KeyringAnswer::NotFound: {
        // The entry is gone (a cleared keyring): passwords protected before cannot be read again,
        // but new ones can be saved.
        QByteArray fresh(kKeySize, '\0');
        randombytes_buf(fresh.data(), kKeySize);
        const bool written = writeKeyring(fresh);
        if (written) {
            key = fresh;
            logWarning(origin, QStringLiteral("The master key was missing from the secret service; "
                                              "a new one replaces it. Passwords saved before it "
                                              "must be typed again"));
        }
        sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
        return written;
    }
    case KeyringAnswer::Failed:
        break;
    }
    // Making a second key now would lock out every password saved with the first one.
    logError(origin, QStringLiteral("The secret service that keeps the master key does not answer: "
                                    "saved passwords cannot be read and none can be saved in this run"));
    return false;
}

bool Vorlix_PasswordVault::createKeyFile()
{
    QByteArray fresh(kKeySize, '\0');
    randombytes_buf(fresh.data(), kKeySize);
    QByteArray content = QByteArray(kKeyPrefix) + fresh.toBase64();
    const bool written = writeKeyFile(content);
    sodium_memzero(content.data(), static_cast<size_t>(content.size()));
    if (written) {
        key = fresh;
        place = KeyPlace::File;
        noteKeyInFile();
    } else {
        logError(QStringLiteral("Vorlix_PasswordVault::ensureKey"),
                 QStringLiteral("Unable to write the key file '%1'").arg(keyFile));
    }
    sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
    return written;
}

// Replaces the key file at once (never half written), readable and writable by its owner only.
bool Vorlix_PasswordVault::writeKeyFile(const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(keyFile).absolutePath()))
        return false;
    QSaveFile file(keyFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the first byte is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(content + '\n') != content.size() + 1) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

Vorlix_PasswordVault::KeyringAnswer Vorlix_PasswordVault::readKeyring(QByteArray &secret)
{
    secret.clear();
    auto *job = new QKeychain::ReadPasswordJob(keychainService());
    job->setAutoDelete(true);
    job->setKey(keychainKey());

    QKeychain::Error error;
    QString errorText;
    QByteArray data;
    const bool done = runKeychainJob(job, error, errorText, &data);
    if (done && error == QKeychain::NoError) {
        const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        sodium_memzero(data.data(), static_cast<size_t>(data.size()));
        if (decoded && decoded.decoded.size() == kKeySize) {
            secret = *decoded;
            return KeyringAnswer::Found;
        }
        logWarning(QStringLiteral("Vorlix_PasswordVault::readKeyring"),
                   QStringLiteral("The secret service holds no valid master key"));
        return KeyringAnswer::NotFound;
    }
    if (done && error == QKeychain::EntryNotFound)
        return KeyringAnswer::NotFound;
    logInfo(QStringLiteral("Vorlix_PasswordVault::readKeyring"),
            QStringLiteral("No secret service answers: %1").arg(errorText));
    return KeyringAnswer::Failed;
}

bool Vorlix_PasswordVault::writeKeyring(const QByteArray &secret)
{
    auto *job = new QKeychain::WritePasswordJob(keychainService());
    job->setAutoDelete(true);
    job->setKey(keychainKey());
    QByteArray encoded = secret.toBase64();
    job->setBinaryData(encoded);
    sodium_memzero(encoded.data(), static_cast<size_t>(encoded.size()));

    QKeychain::Error error;
    QString errorText;
    if (runKeychainJob(job, error, errorText, nullptr) && error == QKeychain::NoError)
        return true;
    logWarning(QStringLiteral("Vorlix_PasswordVault::writeKeyring"),
               QStringLiteral("Unable to store the master key in the secret service: %1").arg(errorText));
    return false;
}

// Said once per process: the administrator should know the key is only as safe as the file.
void Vorlix_PasswordVault::noteKeyInFile() const
{
    static std::atomic<bool> said{false};
    if (said.exchange(true))
        return;
    logWarning(QStringLiteral("Vorlix_PasswordVault::ensureKey"),
               QStringLiteral("No secret service keeps the master key of the saved passwords: it is "
                              "kept in the file '%1', readable by its owner only")
                   .arg(keyFile));
}

void Vorlix_PasswordVault::forgetKey()
{
    if (!key.isEmpty())
        sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    key.clear();
}
