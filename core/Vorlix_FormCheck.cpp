/*
 * Validates the fields of the connection and profile forms and stops at the first bad one. Each
 * failure is written into a Failure as two texts: a log text that keeps the field key as written,
 * and a message-box text translated in the "General" context. The public checks chain the private
 * ones with &&, so once a field fails, the fields after it are not looked at. Address validity
 * rests on Vorlix_IPStringUtils::split, ports must lie in 1..65535, and names and passwords must
 * be plain words.
 */
#include "core/Vorlix_FormCheck.h"

#include "app/Translate.h"
#include "core/Vorlix_IPStringUtils.h"

#include <QStringList>

namespace {

// Only the box texts pass the key through the catalogue; the log texts quote the raw key, so logs
// read the same in every language.
QString fieldName(const char *key)
{
    return translate("General", key);
}

QString emptyLog(const char *key)
{
    return QStringLiteral("Field '%1' is empty").arg(QLatin1String(key));
}

QString emptyBox(const char *key)
{
    return translate("General", "%1 field is empty").arg(fieldName(key));
}

QString notCorrectLog(const char *key)
{
    return QStringLiteral("Field '%1' not correct").arg(QLatin1String(key));
}

QString overflowLog(const char *key)
{
    return QStringLiteral("Overflow field '%1'").arg(QLatin1String(key));
}

} // namespace

// Compares UTF-16 code units against ASCII ranges, so accented letters and surrogates fail:
// "my_server1" passes, while "my server" fails at the space.
bool Vorlix_FormCheck::isPlainText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')
                           || (u >= '0' && u <= '9') || u == '_';
        if (!plain)
            return false;
    }
    return true;
}

QString Vorlix_FormCheck::canonicalAddress(const QString &address)
{
    bool ok = false;
    const QStringList octets = Vorlix_IPStringUtils().split(address, ok);
    return ok ? octets.join(QLatin1Char('.')) : QString();
}

// A null failure is allowed for callers that only want the result. The constant false lets every
// check end with return fail(...).
bool Vorlix_FormCheck::fail(Failure *failure, const QString &logText, const QString &boxText)
{
    if (failure) {
        failure->logText = logText;
        failure->boxText = boxText;
    }
    return false;
}

bool Vorlix_FormCheck::checkAddress(const QString &address, Failure *failure)
{
    const char *key = "IP-address";
    if (address.isEmpty())
        return fail(failure, emptyLog(key), emptyBox(key));
    // Only the emptiness of the canonical form is used here; the caller keeps the text as typed.
    if (canonicalAddress(address).isEmpty())
        return fail(failure, notCorrectLog(key), translate("General", "Wrong IP address"));
    return true;
}

// Both refusals log as an overflow, but the box texts differ: 0 gives "0 or not a number", and
// 65536 or more gives "too big".
bool Vorlix_FormCheck::checkPortValue(const char *key, uint value, Failure *failure)
{
    if (value == 0) {
        return fail(failure, overflowLog(key),
                    translate("General", "%1 is 0 or not a number").arg(fieldName(key)));
    }
    if (value > 65535) {
        return fail(failure, overflowLog(key),
                    translate("General", "%1 value too big").arg(fieldName(key)));
    }
    return true;
}

bool Vorlix_FormCheck::checkPortText(const char *key, const QString &text, Failure *failure)
{
    if (text.isEmpty())
        return fail(failure, emptyLog(key), emptyBox(key));
    // A text that is no unsigned decimal number reads as 0; so does one too big for 32 bits.
    bool ok = false;
    // Example: "70000" parses to 70000 and is refused as too big. "abc", "-1" and "5000000000" all
    // fail to parse and become 0.
    uint value = text.toUInt(&ok, 10);
    if (!ok)
        value = 0;
    return checkPortValue(key, value, failure);
}

bool Vorlix_FormCheck::checkWord(const char *key, const QString &text, Failure *failure)
{
    if (text.isEmpty())
        return fail(failure, emptyLog(key), emptyBox(key));
    if (!isPlainText(text)) {
        return fail(failure, notCorrectLog(key),
                    translate("General", "%1 field is not correct. Characters allowed: [A-z][0-9][_]")
                        .arg(fieldName(key)));
    }
    return true;
}

// Example: a game port of -1 becomes 4294967295 and fails the 65535 limit, so it gets the "too
// big" text.
bool Vorlix_FormCheck::checkConnection(const QString &address, int gamePort, int httpPort,
                                       const QString &password, Failure *failure)
{
    // A negative value taken as unsigned is too big, never 0.
    return checkAddress(address, failure)
           && checkPortValue("Game-port", uint(gamePort), failure)
           && checkPortValue("HTTP-port", uint(httpPort), failure)
           && checkWord("Password", password, failure);
}

bool Vorlix_FormCheck::checkProfileName(const QString &name, Failure *failure)
{
    return checkWord("Profile-name", name, failure);
}

bool Vorlix_FormCheck::checkProfile(const QString &name, const QString &address,
                                    const QString &gamePortText, const QString &httpPortText,
                                    const QString &password, Failure *failure)
{
    // The name is checked first, so a form with both an empty name and a bad address reports only
    // the name.
    return checkWord("Profile-name", name, failure)
           && checkAddress(address, failure)
           && checkPortText("Game-port", gamePortText, failure)
           && checkPortText("HTTP-port", httpPortText, failure)
           && checkWord("Password", password, failure);
}
