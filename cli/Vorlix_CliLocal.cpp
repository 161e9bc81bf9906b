/*
 * Runs the CLI commands that need no server: listing the game catalogue, reading the action
 * history, and listing, adding or removing saved profiles. Each entry point builds what it needs
 * as a local (a Vorlix_CliCatalogue or a Vorlix_ProfilesDB). It prints either one JSON document or
 * a text table, chosen by options.json, and returns an exit status from Vorlix_CliOptions.
 * Profiles dispatches through a static action table that the option parser also consults, so the
 * word count and the address are checked before any action runs. findProfile looks up one saved
 * profile by its exact name.
 */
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
// Both limits appear in the error messages below, next to the rule that isWord enforces.
const int kMaxPasswordLength = 32;

// The pattern is anchored and uses +, so an empty string fails: that is where the "1" in "1 to N
// characters" comes from. Only ASCII letters, digits and underscore pass.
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

// A catalogue listing: identifier and name, and the suited game modes for maps and modifiers.
class CatalogueListing
{
public:
    // A third "Modes" heading is added only for listings with modes, so every row must then carry
    // three cells; add() keeps the heading and rows in step.
    explicit CatalogueListing(bool withModes)
        : withModes(withModes)
    {
        if (withModes)
            headings.append(QStringLiteral("Modes"));
    }

    // The JSON array and the text rows are filled together, so both outputs list the same entries
    // in the same order. compatible is ignored when the listing has no modes.
    void add(const QString &id, const QString &name, const QStringList &compatible = {})
    {
        QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
        QStringList row = {id, name};
        if (withModes) {
            object.insert(QStringLiteral("modes"), QJsonArray::fromStringList(compatible));
            row.append(compatible.join(QStringLiteral(", ")));
        }
        array.append(object);
        rows.append(row);
    }

    // Prints one JSON array or one table, never both, and returns Success even when nothing was
    // added.
    int print(const Vorlix_CliOptions &options) const
    {
        if (options.json)
            Vorlix_CliOutput::printJson(array);
        else
            Vorlix_CliOutput::print(Vorlix_CliOutput::table(headings, rows));
        return Vorlix_CliOptions::Success;
    }

private:
    bool withModes;
    QStringList headings = {QStringLiteral("Identifier"), QStringLiteral("Name")};
    QJsonArray array;
    QList<QStringList> rows;
};

// Maps and modifiers: each with the game modes it suits.
template<typename Entry>
int listWithModes(const QList<Entry *> &entries, const QList<SGameRule *> &modes, const Vorlix_CliOptions &options)
{
    // Every entry type passed in must have id, name and gameRulesMask members.
    CatalogueListing listing(true);
    for (const Entry *entry : entries)
        listing.add(entry->id, entry->name, modesOf(modes, entry->gameRulesMask));
    return listing.print(options);
}

} // namespace

int Vorlix_CliLocal::modes(const Vorlix_CliOptions &options)
{
    // The catalogue lives until the return, so the SGameRule pointers it owns stay valid while the
    // listing is built and printed.
    const Vorlix_CliCatalogue catalogue;
    CatalogueListing listing(false);
    for (const SGameRule *mode : catalogue.modes)
        listing.add(mode->id, mode->name);
    return listing.print(options);
}

int Vorlix_CliLocal::maps(const Vorlix_CliOptions &options)
{
    const Vorlix_CliCatalogue catalogue;
    return listWithModes(catalogue.maps, catalogue.modes, options);
}

int Vorlix_CliLocal::modifiers(const Vorlix_CliOptions &options)
{
    const Vorlix_CliCatalogue catalogue;
    return listWithModes(catalogue.modifiers, catalogue.modes, options);
}

const Vorlix_CliProfileAction *Vorlix_CliLocal::findProfileAction(const QString &name)
{
    // words counts the action name itself: list takes only its name (1), while add and remove take
    // a profile name as well (2). Only add needs --host and --port.
    static const Vorlix_CliProfileAction actions[] = {
        {"list", 1, false, &Vorlix_CliLocal::listProfiles},
        {"add", 2, true, &Vorlix_CliLocal::addProfile},
        {"remove", 2, false, &Vorlix_CliLocal::removeProfile},
    };
    for (const Vorlix_CliProfileAction &action : actions) {
        if (name == QLatin1String(action.name))
            return &action;
    }
    return nullptr;
}

// Relies on parse having accepted the action. Words is then non-empty and the lookup cannot fail;
// a call that skipped parse would dereference the null returned for an unknown action.
int Vorlix_CliLocal::profiles(const Vorlix_CliOptions &options)
{
    // The options were checked against the actions when they were read.
    return findProfileAction(options.words.first())->run(options);
}

bool Vorlix_CliLocal::findProfile(const QString &name, SProfile &profile, QString &error,
                                  bool *secretStoreUnavailable)
{
    // The first saved profile whose name matches exactly, case included, is copied out. The flag
    // is set only when that profile's password is locked and the store reports that its secret
    // store is unavailable.
    Vorlix_ProfilesDB store;
    for (const SProfile &saved : store.loadedProfiles()) {
        if (saved.name == name) {
            profile = saved;
            if (secretStoreUnavailable)
                *secretStoreUnavailable = saved.passwordLocked && store.secretStoreUnavailable();
            return true;
        }
    }
    // The profile passed in is left unchanged on failure.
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
    // Index 1 exists because parse has checked that add takes exactly two words.
    const QString name = options.words.at(1);
    if (name.size() > kMaxNameLength || !isWord(name)) {
        Vorlix_CliOutput::printError(
            QStringLiteral("A profile name holds 1 to %1 of the characters A-Z a-z 0-9 _").arg(kMaxNameLength));
        return Vorlix_CliOptions::UsageError;
    }
    bool ok = false;
    Vorlix_IPStringUtils ip;
    // The address must split into exactly four parts and the split must succeed; a host such as
    // "1.2.3" is refused by the count even if ok is set.
    const QStringList octets = ip.split(options.host, ok);
    if (octets.size() != 4 || !ok) {
        Vorlix_CliOutput::printError(
            QStringLiteral("'%1' is not an IPv4 address (four numbers 0-255 joined by dots)").arg(options.host));
        return Vorlix_CliOptions::UsageError;
    }

    Vorlix_ProfilesDB store;
    // Checked before the password is read, so a name that is already taken is refused without a
    // password prompt.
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
    // The password follows the same word rule as the name, with a lower length limit. An empty
    // password fails because isWord needs at least one character.
    if (password.size() > kMaxPasswordLength || !isWord(password)) {
        Vorlix_CliOutput::printError(
            QStringLiteral("A password holds 1 to %1 of the characters A-Z a-z 0-9 _").arg(kMaxPasswordLength));
        return Vorlix_CliOptions::UsageError;
    }

    // Stored as it is read (decimal, no leading zeros), so that no later reader takes it for octal.
    const QString host = octets.join(QLatin1Char('.'));
    // Ports are passed game port first and HTTP port second. When the store gives no reason, the
    // message points to the log.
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
    // The name is checked for existence first, so an unknown name gets its own message instead of
    // the store's generic failure.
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
    // The --since value is converted to UTC before it is passed to the history reader; the entry
    // times are shown in local time below.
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
    // Text output says "No history" when there are no entries, while JSON output prints an empty
    // array.
    if (rows.isEmpty())
        Vorlix_CliOutput::print(QStringLiteral("No history\n"));
    else
        Vorlix_CliOutput::print(Vorlix_CliOutput::table(
            {QStringLiteral("Time"), QStringLiteral("Profile"), QStringLiteral("Server"),
             QStringLiteral("Command"), QStringLiteral("Outcome"), QStringLiteral("Reply")},
            rows));
    return Vorlix_CliOptions::Success;
}
