/*
 * Translates data breakpoints between the protocol's JSON and the module's requests. A place is
 * first checked and given an id made of its frame and expression; a later request sends that id
 * back, and it is split again to arm the breakpoint. Nothing is kept here between calls: the id
 * carries all that is needed, and the module holds the breakpoints. After a stop, the module is
 * asked which value changed.
 */
#include "platform/host/dap/DataBreakpoints.h"

#include "platform/host/ParameterText.h"

namespace host::dap {

std::string DataId(const TDataPlace& place) { return std::to_string(place.frame) + ":" + place.expression; }

std::optional<TDataPlace> ReadDataId(const std::string& id) {
    // The first colon ends the frame, so the expression may hold colons itself: "0:a:b" is frame 0
    // and "a:b".
    const size_t colon = id.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto frame = ParseInteger(id.substr(0, colon));
    // Refuses a frame that is no number or below -1 (module level), and an id with nothing after
    // the colon.
    if (!frame || *frame < -1 || colon + 1 >= id.size()) return std::nullopt;
    return TDataPlace{*frame, id.substr(colon + 1)};
}

TJson DataBreakpointInfo(TModuleDebugger& module, const TDataPlace& place) {
    debugwire::TDataBreakRequest request;
    request.action = "Check";
    request.frame = place.frame;
    request.expression = place.expression;
    const auto reply = module.DataBreak(request);
    if (!reply.verified)
        return TJson::Object().Set("dataId", TJson()).Set("description", reply.message);
    // Only "write" is offered, matching the check in SetDataBreakpoints that refuses other access
    // types.
    return TJson::Object()
        .Set("dataId", DataId(place))
        .Set("description", "when " + place.expression + " changes")
        .Set("accessTypes", TJson::Array().Push("write"))
        .Set("canPersist", false);
}

// More in one request are answered unverified: each one re-arms the interpreter's hooks.
constexpr size_t MaxDataBreakpoints = 64;

TJson SetDataBreakpoints(TModuleDebugger& module, const TJson& arguments) {
    // Clearing comes first because the request states the whole new set. A missing or empty list
    // therefore leaves no data breakpoints.
    debugwire::TDataBreakRequest clear;
    clear.action = "Clear";
    module.DataBreak(clear);
    // Each breakpoint asked for gets one entry, refused ones too, because the client matches
    // answers to its list by position.
    TJson answered = TJson::Array();
    const TJson* wanted = arguments.Find("breakpoints");
    if (wanted && wanted->IsArray()) {
        for (const TJson& breakpoint : wanted->Items()) {
            // Refused entries count towards the limit as well: with 64 answers given, the 65th is
            // turned down even if some before it were not set.
            if (answered.Items().size() >= MaxDataBreakpoints) {
                answered.Push(TJson::Object().Set("verified", false).Set(
                    "message", "only the first " + std::to_string(MaxDataBreakpoints) + " data breakpoints are set"));
                continue;
            }
            // An entry that is no object gets no place and ends in the same refusal as an
            // unreadable id.
            const auto place = breakpoint.IsObject() ? ReadDataId(breakpoint.StringOr("dataId")) : std::nullopt;
            const std::string access = breakpoint.IsObject() ? breakpoint.StringOr("accessType", "write") : "";
            std::string refusal;
            if (!place) refusal = "no such data id (dataBreakpointInfo gives them)";
            else if (access != "write") refusal = "only writes are caught";
            if (!refusal.empty()) {
                answered.Push(TJson::Object().Set("verified", false).Set("message", refusal));
                continue;
            }
            debugwire::TDataBreakRequest request;
            request.action = "Set";
            request.frame = place->frame;
            request.expression = place->expression;
            request.condition = TrimText(breakpoint.StringOr("condition"));
            request.hitCount = TrimText(breakpoint.StringOr("hitCondition"));
            const auto reply = module.DataBreak(request);
            TJson item = TJson::Object().Set("verified", reply.verified);
            // The id goes out only for a breakpoint that was set; DataBreakpointHit later reports
            // the stop's id for the client to match.
            if (reply.verified) item.Set("id", reply.id);
            if (!reply.message.empty()) item.Set("message", reply.message);
            answered.Push(std::move(item));
        }
    }
    return TJson::Object().Set("breakpoints", std::move(answered));
}

TDataHit DataBreakpointHit(TModuleDebugger& module) {
    const auto stop = module.DataStop();
    if (!stop.stopped) return {};
    // A condition turning true reads better as a sentence: "x > 5 became true". Other changes show
    // both values, as in "x > 5: True -> False".
    if (stop.before == "False" && stop.after == "True") return {stop.id, stop.expression + " became true"};
    return {stop.id, stop.expression + ": " + stop.before + " -> " + stop.after};
}

}  // namespace host::dap
