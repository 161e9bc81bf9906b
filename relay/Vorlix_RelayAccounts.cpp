/*
 * Keeps the relay's accounts in memory and mirrors them in an INI file: one subgroup per account
 * name under the "accounts" group, holding its role and protected password. add, reset and remove
 * first change the list, then save rewrites the whole group; when save fails the change to the
 * list is undone. load and save record the file's modification time and size, which
 * reloadIfChanged compares to skip an unchanged file. match finds the account whose password
 * produced a login answer.
 */
#include "relay/Vorlix_RelayAccounts.h"

#include "net/Vorlix_RpcServer.h"
#include "profiles/Vorlix_PasswordVault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

namespace {

// save removes and rewrites only this group, so other keys in the file stay as they are.
const QLatin1String kGroup("accounts");

} // namespace

Vorlix_RelayAccounts::Vorlix_RelayAccounts(const QString &path)
    : filePath(path)
    , vault(std::make_unique<Vorlix_PasswordVault>(path))
{
}

Vorlix_RelayAccounts::~Vorlix_RelayAccounts() = default;

bool Vorlix_RelayAccounts::validName(const QString &name)
{
    // Only ASCII letters, digits and '_' are allowed: a '/' would split the name into nested
    // QSettings groups. load rejects a stored group name that fails this test.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return pattern.match(name).hasMatch();
}

QString Vorlix_RelayAccounts::generatePassword()
{
    static const QLatin1String alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
    QString password;
    for (int i = 0; i < kPasswordLength; ++i)
        password += QLatin1Char(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return password;
}

bool Vorlix_RelayAccounts::load(QString &error)
{
    list.clear();
    const QFileInfo info(filePath);
    // The stamp is taken before reading, so a write that lands during the read shows up as a
    // change at the next reloadIfChanged. An absent file is stored as size -1, the same value
    // reloadIfChanged uses.
    loadedModified = info.lastModified();
    loadedSize = info.exists() ? info.size() : -1;
    if (!info.exists())
        return true; // no account yet
    QSettings settings(filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        error = QStringLiteral("Cannot read the accounts file %1").arg(filePath);
        return false;
    }
    settings.beginGroup(kGroup);
    // Each account is a subgroup, so a plain key directly under the group is not read as an
    // account.
    const QStringList names = settings.childGroups();
    for (const QString &name : names) {
        Account account;
        account.name = name;
        const QString roleText = settings.value(name + QStringLiteral("/role")).toString();
        const QString field = settings.value(name + QStringLiteral("/password")).toString();
        if (!validName(name) || !Vorlix_RelayRights::roleFromName(roleText, account.role)) {
            error = QStringLiteral("The accounts file %1 holds a damaged account").arg(filePath);
            return false;
        }
        // A password in the clear was not written by us and is never taken.
        if (!Vorlix_PasswordVault::isProtected(field) || !vault->unprotect(field, account.password)
            || account.password.isEmpty()) {
            error = QStringLiteral("The password of account %1 cannot be read (is the key of %2 at hand?)")
                        .arg(name, filePath);
            // The list is emptied so that match accepts no account after a failed load.
            list.clear();
            return false;
        }
        list.append(account);
    }
    return true;
}

bool Vorlix_RelayAccounts::reloadIfChanged(QString &error)
{
    const QFileInfo info(filePath);
    // An absent file compares equal to an absent file (invalid time, size -1), so nothing happens
    // until the file appears.
    if (info.lastModified() == loadedModified && (info.exists() ? info.size() : -1) == loadedSize)
        return true;
    // load clears the list first, so a copy is kept to restore it on failure.
    const QList<Account> before = list;
    if (load(error))
        return true;
    list = before; // a file caught half written loses no account
    return false;
}

int Vorlix_RelayAccounts::indexOf(const QString &name) const
{
    for (int i = 0; i < list.size(); ++i) {
        // Names are compared case-insensitively. "Admin" and "admin" are one account, and reset
        // and remove find it in any case.
        if (list.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Vorlix_RelayAccounts::add(const QString &name, Vorlix_RelayRights::Role role, QString &password,
                               QString &error)
{
    if (!validName(name)) {
        error = QStringLiteral("An account name holds 1 to 64 letters, digits and '_'");
        return false;
    }
    if (indexOf(name) >= 0) {
        // The error gives the stored spelling, not the one asked for.
        error = QStringLiteral("An account %1 exists already").arg(list.at(indexOf(name)).name);
        return false;
    }
    Account account;
    account.name = name;
    account.role = role;
    account.password = generatePassword();
    // The account is appended before saving because save writes from the list. The password is
    // handed out only after the write succeeds.
    list.append(account);
    if (!save(error)) {
        list.removeLast();
        return false;
    }
    password = account.password;
    return true;
}

bool Vorlix_RelayAccounts::reset(const QString &name, QString &password, QString &error)
{
    const int index = indexOf(name);
    if (index < 0) {
        error = QStringLiteral("There is no account %1").arg(name);
        return false;
    }
    const QString before = list.at(index).password;
    // The old password is kept so a failed save leaves the account usable with it.
    list[index].password = generatePassword();
    if (!save(error)) {
        list[index].password = before;
        return false;
    }
    password = list.at(index).password;
    return true;
}

bool Vorlix_RelayAccounts::remove(const QString &name, QString &error)
{
    const int index = indexOf(name);
    if (index < 0) {
        error = QStringLiteral("There is no account %1").arg(name);
        return false;
    }
    const Account removed = list.takeAt(index);
    if (!save(error)) {
        // The account is put back at its old position, so the order in the file does not change.
        list.insert(index, removed);
        return false;
    }
    return true;
}

bool Vorlix_RelayAccounts::save(QString &error)
{
    QList<QPair<QString, QString>> fields;
    for (const Account &account : std::as_const(list)) {
        QString field;
        // Every password is protected before the file is touched, so a missing key fails with the
        // file unchanged. fields is built in list order and is read by the same index below.
        if (!vault->protect(account.password, field)) {
            error = QStringLiteral("The password cannot be protected: no key for %1 (secret service or key file)")
                        .arg(filePath);
            return false;
        }
        fields.append({account.name, field});
    }
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath())) {
        error = QStringLiteral("Cannot create the folder of %1").arg(filePath);
        return false;
    }
    {
        QSettings settings(filePath, QSettings::IniFormat);
        // The whole group is cleared first, so removed accounts disappear from the file.
        settings.remove(kGroup);
        settings.beginGroup(kGroup);
        for (int i = 0; i < list.size(); ++i) {
            settings.setValue(list.at(i).name + QStringLiteral("/role"), Vorlix_RelayRights::roleName(list.at(i).role));
            settings.setValue(list.at(i).name + QStringLiteral("/password"), fields.at(i).second);
        }
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            error = QStringLiteral("Cannot write the accounts file %1").arg(filePath);
            return false;
        }
    }
    // After each write the file is limited to its owner's read and write rights.
    QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QFileInfo info(filePath);
    // The stamp comes from this write, so reloadIfChanged does not reread the relay's own save.
    loadedModified = info.lastModified();
    loadedSize = info.size();
    return true;
}

const Vorlix_RelayAccounts::Account *Vorlix_RelayAccounts::match(const QString &challenge, const QString &code) const
{
    const Account *found = nullptr;
    // Every account is tried, so the time taken does not tell which one matched.
    for (const Account &account : list) {
        // answerMatches runs before the !found test, so it runs for every account even after a
        // match. The first matching account in list order wins.
        if (Vorlix_RpcServer::answerMatches(challenge, account.password, code) && !found)
            found = &account;
    }
    return found;
}
