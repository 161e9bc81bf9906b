// The console's list and variable replies: status, ban list, reserved-slot list, variable line.

#include "FuzzSupport.h"

#include "console/Vorlix_ReplyParser.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Replies reach the parsers as the codec reads them: one Latin-1 character per byte.
    const QString reply = QString::fromLatin1(FuzzSupport::bytes(data, size));

    const SStatusReading status = Vorlix_ReplyParser::parseStatus(reply);
    if (!status.hasLines)
        FUZZ_CHECK(status.players.isEmpty());
    FUZZ_CHECK(status.players.size() <= reply.count(QLatin1Char('\n')) + 1);

    const SBanReading bans = Vorlix_ReplyParser::parseBans(reply);
    FUZZ_CHECK(bans.bans.size() <= reply.count(QLatin1Char('\n')) + 1);
    for (const SBan &ban : bans.bans)
        FUZZ_CHECK(!ban.name.contains(QLatin1Char('\n')));

    const SReservedSlotReading reserved = Vorlix_ReplyParser::parseReservedSlots(reply);
    FUZZ_CHECK(reserved.reservedSlots.size() <= reply.count(QLatin1Char('\n')) + 1);

    const SVariableReading variable = Vorlix_ReplyParser::parseVariable(reply.simplified());
    if (variable.result == SVariableReading::Ok) {
        FUZZ_CHECK(std::isfinite(variable.number));
        FUZZ_CHECK(!variable.value.isEmpty());
    }
    return 0;
}
