#include "cli/Vorlix_CliLocal.h"

#include "app/AppContext.h"
#include "cli/Vorlix_CliCatalogue.h"
#include "cli/Vorlix_CliOptions.h"
#include "cli/Vorlix_CliOutput.h"
#include "cli/Vorlix_CliPassword.h"
#include "console/Vorlix_ActionHistory.h"
#include "console/Vorlix_GameCatalogue.h"
#include "core/Vorlix_IPStringUtils.h"
#include "profiles/Vorlix_ProfilesDB.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// What the profile forms accept.
const int kMaxNameLength = 64;
const int kMaxPasswordLength = 32;

bool isWord(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    return word.match(text).hasMatch();
}

// The identifiers of the game modes an entry with mask is offered for.
QStringList modesOf(const QList<SGameRule *> &modes, int mask)
{
    QStringList ids;
    for (const SGameRule *mode : modes) {
        if (Vorlix_GameCatalogue::isCompatible(mask, mode->flag))
            ids.append(mode->id);
    }
    return ids;
}

} // namespace

int Vorlix_CliLocal::run(const Vorlix_CliOptions &options)
{
    if (options.command == QLatin1String("history"))
        return history(options);
    if (options.command != QLatin1String("profiles"))
        return catalogue(options);
    const QString action = options.words.first();
    if (action == QLatin1String("list"))
        return listProfiles(options);
    if (action == QLatin1String("add"))
        return addProfile(options);
    return removeProfile(options);
}

int Vorlix_CliLocal::catalogue(const Vorlix_CliOptions &options)
{
    const Vorlix_CliCatalogue catalogue;
    const QList<SGameRule *> &modes = catalogue.modes;
    const QList<SMap *> &maps = catalogue.maps;
    const QList<SModifier *> &modifiers = catalogue.modifiers;

    QJsonArray array;
    QList<QStringList> rows;
    QStringList headings = {QStringLiteral("Identifier"), QStringLiteral("Name")};
    auto add = [&](const QString &id, const QString &name, const QStringList *compatible) {
        QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
        QStringList row = {id, name};
        if (compatible) {
            object.insert(QStringLiteral("modes"), QJsonArray::fromStringList(*compatible));
            row.append(compatible->join(QStringLiteral(", ")));
        }
        array.append(object);
        rows.append(row);
    };

    if (options.command == QLatin1String("modes")) {
        for (const SGameRule *mode : modes)
            add(mode->id, mode->name, nullptr);
    } else if (options.command == QLatin1String("maps")) {
        headings.append(QStringLiteral("Modes"));
        for (const SMap *map : maps) {
            const QStringList compatible = modesOf(modes, map->gameRulesMask);
            add(map->id, map->name, &compatible);
        }
    } else {
        headings.append(QStringLiteral("Modes"));
        for (const SModifier *modifier : modifiers) {
            const QStringList compatible = modesOf(modes, modifier->gameRulesMask);
            add(modifier->id, modifier->name, &compatible);
        }
    }

    if (options.json)
        Vorlix_CliOutput::printJson(array);
    else
        Vorlix_CliOutput::print(Vorlix_CliOutput::table(headings, rows));
    return Vorlix_CliOptions::Success;
}

bool Vorlix_CliLocal::findProfile(const QString &name, SProfile &profile, QString &error,
                                  bool *secretStoreUnavailable)
{
    Vorlix_ProfilesDB store;
    for (const SProfile &saved : store.loadedProfiles()) {
        if (saved.name == name) {
            profile = saved;
            if (secretStoreUnavailable)
                *secretStoreUnavailable = saved.passwordLocked && store.secretStoreUnavailable();
            return true;
        }
    }
    error = QStringLiteral("No saved profile called '%1' (see 'profiles list')").arg(name);
    return false;
}

int Vorlix_CliLocal::listProfiles(const Vorlix_CliOptions &options)
{
    Vorlix_ProfilesDB store;
    QJsonArray array;
    QList<QStringList> rows;
    // Never a password, not even the protected form.
    for (const SProfile &profile : store.loadedProfiles()) {
        array.append(QJsonObject{{QStringLiteral("name"), profile.name},
                                 {QStringLiteral("host"), profile.host},
                                 {QStringLiteral("port"), int(profile.http_port)},
                                 {QStringLiteral("gamePort"), int(profile.game_port)}});
        rows.append({profile.name, profile.host, QString::number(profile.http_port),
                     QString::number(profile.game_port)});
    }
    if (options.json)
        Vorlix_CliOutput::printJson(array);
    else
        Vorlix_CliOutput::print(Vorlix_CliOutput::table(
            {QStringLiteral("Name"), QStringLiteral("Host"), QStringLiteral("Port"), QStringLiteral("Game port")},
            rows));
    return Vorlix_CliOptions::Success;
}

int Vorlix_CliLocal::addProfile(const Vorlix_CliOptions &options)
{
    const QString name = options.words.at(1);
    if (name.size() > kMaxNameLength || !isWord(name)) {
        Vorlix_CliOutput::printError(
            QStringLiteral("A profile name holds 1 to %1 of the characters A-Z a-z 0-9 _").arg(kMaxNameLength));
        return Vorlix_CliOptions::UsageError;
    }
    bool ok = false;
    Vorlix_IPStringUtils ip;
    const QStringList octets = ip.split(options.host, ok);
    if (octets.size() != 4 || !ok) {
        Vorlix_CliOutput::printError(
            QStringLiteral("'%1' is not an IPv4 address (four numbers 0-255 joined by dots)").arg(options.host));
        return Vorlix_CliOptions::UsageError;
    }

    Vorlix_ProfilesDB store;
    if (!store.profileNameIsFree(name)) {
        Vorlix_CliOutput::printError(QStringLiteral("A profile called '%1' exists already").arg(name));
        return Vorlix_CliOptions::Refused;
    }

    QString password;
    QString error;
    if (!Vorlix_CliPassword::read(options.passwordFile, password, error)) {
        Vorlix_CliOutput::printError(error);
        return Vorlix_CliOptions::UsageError;
    }
    if (password.size() > kMaxPasswordLength || !isWord(password)) {
        Vorlix_CliOutput::printError(
            QStringLiteral("A password holds 1 to %1 of the characters A-Z a-z 0-9 _").arg(kMaxPasswordLength));
        return Vorlix_CliOptions::UsageError;
    }

    // Stored as it is read (decimal, no leading zeros), so that no later reader takes it for octal.
    const QString host = octets.join(QLatin1Char('.'));
    if (!store.addProfile(name, host, password, options.gamePort, options.httpPort)) {
        const QString why = store.lastError().isEmpty() ? QStringLiteral("run with --verbose for the log")
                                                        : store.lastError();
        Vorlix_CliOutput::printError(QStringLiteral("The profile '%1' could not be saved: %2").arg(name, why));
        return Vorlix_CliOptions::Refused;
    }
    if (options.json)
        Vorlix_CliOutput::printJson(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("profile"), name}});
    else
        Vorlix_CliOutput::print(QStringLiteral("Saved profile %1").arg(name));
    return Vorlix_CliOptions::Success;
}

int Vorlix_CliLocal::removeProfile(const Vorlix_CliOptions &options)
{
    const QString name = options.words.at(1);
    Vorlix_ProfilesDB store;
    if (store.profileNameIsFree(name)) {
        Vorlix_CliOutput::printError(QStringLiteral("No saved profile called '%1'").arg(name));
        return Vorlix_CliOptions::Refused;
    }
    if (!store.removeProfile(name)) {
        const QString why = store.lastError().isEmpty() ? QStringLiteral("run with --verbose for the log")
                                                        : store.lastError();
        Vorlix_CliOutput::printError(QStringLiteral("The profile '%1' could not be removed: %2").arg(name, why));
        return Vorlix_CliOptions::Refused;
    }
    if (options.json)
        Vorlix_CliOutput::printJson(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("profile"), name}});
    else
        Vorlix_CliOutput::print(QStringLiteral("Removed profile %1").arg(name));
    return Vorlix_CliOptions::Success;
}

int Vorlix_CliLocal::history(const Vorlix_CliOptions &options)
{
    const QList<Vorlix_ActionHistory::Entry> entries =
        Vorlix_ActionHistory::read(options.profile, options.since.toUTC());
    if (options.json) {
        QJsonArray array;
        for (const Vorlix_ActionHistory::Entry &entry : entries)
            array.append(Vorlix_ActionHistory::toJson(entry));
        Vorlix_CliOutput::printJson(array);
        return Vorlix_CliOptions::Success;
    }
    QList<QStringList> rows;
    for (const Vorlix_ActionHistory::Entry &entry : entries) {
        // One line per entry: the reply's lines are joined.
        rows.append({entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     entry.profile, QStringLiteral("%1:%2").arg(entry.server).arg(entry.port),
                     entry.command, entry.outcome,
                     entry.reply.simplified()});
    }
    if (rows.isEmpty())
        Vorlix_CliOutput::print(QStringLiteral("No history\n"));
    else
        Vorlix_CliOutput::print(Vorlix_CliOutput::table(
            {QStringLiteral("Time"), QStringLiteral("Profile"), QStringLiteral("Server"),
             QStringLiteral("Command"), QStringLiteral("Outcome"), QStringLiteral("Reply")},
            rows));
    return Vorlix_CliOptions::Success;
}
