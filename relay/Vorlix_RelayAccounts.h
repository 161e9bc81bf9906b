#pragma once

#include "relay/Vorlix_RelayRights.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class Vorlix_PasswordVault;

// The relay's accounts: a name, a role and a generated password each, in an INI file whose
// password fields are protected like the profile store's (the key in the secret service, or in a
// file beside the accounts file that only its owner may read).
//
// The relay recognises an account by its login answer alone: the answer is checked against the
// challenge with each account's password in turn.
class Vorlix_RelayAccounts
{
public:
    struct Account
    {
        QString name;
        Vorlix_RelayRights::Role role = Vorlix_RelayRights::Viewer;
        QString password; // in memory only
    };

    static constexpr int kPasswordLength = 24;

    explicit Vorlix_RelayAccounts(const QString &path);
    ~Vorlix_RelayAccounts();

    QString path() const { return filePath; }

    // Reads every account; false with error when the file or a password cannot be read.
    bool load(QString &error);
    // Reads the file again when it changed since the last load (accounts added meanwhile).
    bool reloadIfChanged(QString &error);

    bool add(const QString &name, Vorlix_RelayRights::Role role, QString &password, QString &error);
    bool reset(const QString &name, QString &password, QString &error);
    bool remove(const QString &name, QString &error);

    const QList<Account> &accounts() const { return list; }
    // The account whose password gives code for challenge; nullptr when none does.
    const Account *match(const QString &challenge, const QString &code) const;

    // Letters, digits and '_', so every form that takes an admin password takes it.
    static QString generatePassword();
    static bool validName(const QString &name);

private:
    bool save(QString &error);
    int indexOf(const QString &name) const;

    QString filePath;
    std::unique_ptr<Vorlix_PasswordVault> vault;
    QList<Account> list;
    QDateTime loadedModified;
    qint64 loadedSize = -1;
};
