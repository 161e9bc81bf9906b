#pragma once

#include <QByteArray>
#include <QString>

// Protects the admin passwords of the profile store.
//
// A per-user master key of 32 random bytes encrypts each password (libsodium secretbox). The key
// lives in the platform's secret service (through QtKeychain); where no secret service answers it
// is kept instead in a file beside the settings file that only its owner may read. The same file
// notes that the key lives in the secret service, so a keyring that is absent for a while never
// leads to a second key.
//
// A protected field reads "$vx1$" followed by the Base64 of nonce and ciphertext: it never holds
// ";" and can never be taken for a plain password (those hold only A-Z, a-z, 0-9 and '_').
class Vorlix_PasswordVault
{
public:
    enum class KeyPlace {
        None,
        SecretService,
        File
    };

    // `settingsPath` is the settings file whose passwords this vault protects: the key file sits
    // beside it and the keyring entry is named after it.
    explicit Vorlix_PasswordVault(const QString &settingsPath);
    virtual ~Vorlix_PasswordVault();

    Vorlix_PasswordVault(const Vorlix_PasswordVault &) = delete;
    Vorlix_PasswordVault &operator=(const Vorlix_PasswordVault &) = delete;

    static QString mark();
    static bool isProtected(const QString &field);

    // The protected form of `password`. False, after a log entry, when there is no key.
    bool protect(const QString &password, QString &field);

    // The password held by `field`. A field without the mark is a plain password from an earlier
    // version and is returned as it is. False when a protected field cannot be opened with this
    // account's key (copied from elsewhere, keyring missing or locked, damaged).
    bool unprotect(const QString &field, QString &password);

    // True when a key is at hand (looked for on the first call; the reason for a failure is logged
    // once).
    bool hasKey() { return ensureKey(); }

    // Where the key is kept: None until one was needed or when there is none; SecretService also
    // when the key file says so but the service does not answer (then hasKey() is false).
    KeyPlace keyPlace() const { return place; }

    // The key lives in the secret service, which is locked or does not answer now.
    bool secretServiceUnavailable() const { return place == KeyPlace::SecretService && key.isEmpty(); }

    QString keyFilePath() const { return keyFile; }
    static QString keychainService();
    QString keychainKey() const;

    // How long to wait for the secret service to answer one request.
    static constexpr int kKeychainTimeoutMs = 30000;

private:
    enum class KeyringAnswer {
        Found,
        NotFound,
        Failed
    };

    bool ensureKey();
    bool useKeyFile(const QByteArray &content);
    bool createKeyFile();
    bool writeKeyFile(const QByteArray &content);
    KeyringAnswer readKeyring(QByteArray &secret);
    bool writeKeyring(const QByteArray &secret);
    void noteKeyInFile() const;
    void forgetKey();

    QString settingsPath;
    QString keyFile;
    QByteArray key;
    bool keyTried = false;
    KeyPlace place = KeyPlace::None;
};
