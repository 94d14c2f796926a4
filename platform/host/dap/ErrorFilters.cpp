/*
 * Offers the exception filters to the client, reads which of them it wants, and words the answer.
 * Reading fills one request for the module and, beside it, a list of refusals with an entry for
 * each filter asked. The caller sends the request and passes the module's reply back with that
 * list, so that each entry can be answered in order.
 */
#include "platform/host/dap/ErrorFilters.h"

namespace host::dap {
namespace {

// These ids are used both in the offer and in reading the request, so the client is understood
// when it sends back what it was given.
constexpr const char* AllFilter = "all";
constexpr const char* UnhandledFilter = "unhandled";

// One filter asked for: on, with its condition; false (with the reason) for another id or
// a condition the module's parameter text cannot carry.
bool Take(const std::string& id, const std::string& condition, TErrorFilters& filters, std::string& refusal) {
    // Checked before the request is touched, so a refused filter leaves no half-set state behind.
    if (condition.find('|') != std::string::npos) {
        refusal = "a condition cannot hold |";
        return false;
    }
    debugwire::TErrorBreaksRequest& request = filters.request;
    if (id == AllFilter) {
        // A filter named again replaces its earlier condition. Plain filters are read before the
        // options, so "all" in both lists ends up with the option's condition.
        request.all = true;
        request.allCondition = condition;
    } else if (id == UnhandledFilter) {
        request.unhandled = true;
        request.unhandledCondition = condition;
    } else {
        refusal = "no exception filter " + id + " (all, unhandled)";
        return false;
    }
    return true;
}

}  // namespace

// The "default" values tell the client what to switch on at first; here that is only the unhandled
// errors.
TJson ExceptionFilters() {
    const char* const condition = "an expression on the error, read with Err as raised: Err.Number = 9";
    return TJson::Array()
        .Push(TJson::Object()
                  .Set("filter", AllFilter)
                  .Set("label", "All errors")
                  .Set("description", "Stop at every raised error, also where an On Error handler will take it")
                  .Set("default", false)
                  .Set("supportsCondition", true)
                  .Set("conditionDescription", condition))
        .Push(TJson::Object()
                  .Set("filter", UnhandledFilter)
                  .Set("label", "Unhandled errors")
                  .Set("description", "Stop at an error that no On Error handler takes")
                  .Set("default", true)
                  .Set("supportsCondition", true)
                  .Set("conditionDescription", condition));
}

TErrorFilters ReadExceptionBreakpoints(const TJson& arguments) {
    TErrorFilters filters;
    // Only the filters asked for are on.
    filters.request.unhandled = false;
    // Shared by the calls below. Take writes it whenever it returns false, so a text left from an
    // earlier filter is not reported for a later one.
    std::string refusal;
    // An id that is no string is read as empty and refused as an unknown filter, which keeps its
    // place in the answer.
    if (const TJson* ids = arguments.Find("filters"); ids && ids->IsArray())
        for (const TJson& id : ids->Items())
            filters.refusals.push_back(Take(id.IsString() ? id.String() : std::string(), "", filters, refusal)
                                           ? std::string()
                                           : refusal);
    // The options must come after the filters: the protocol expects the answers in that order.
    if (const TJson* options = arguments.Find("filterOptions"); options && options->IsArray())
        for (const TJson& option : options->Items()) {
            const bool taken = option.IsObject() &&
                               Take(option.StringOr("filterId"), option.StringOr("condition"), filters, refusal);
            filters.refusals.push_back(taken ? std::string() : option.IsObject() ? refusal : "a filter option is an object");
        }
    return filters;
}

// The module gives one reply for the whole request, so it stands for each filter that was not
// refused here. With refusals {"", "a condition cannot hold |"} and a verified reply, the first
// entry is verified and the second is not, with its own reason.
TJson FilterAnswers(const TErrorFilters& filters, const debugwire::TErrorBreaksReply& reply) {
    TJson breakpoints = TJson::Array();
    for (const std::string& refusal : filters.refusals) {
        TJson item = TJson::Object().Set("verified", refusal.empty() && reply.verified);
        const std::string& message = refusal.empty() ? reply.message : refusal;
        if (!message.empty()) item.Set("message", message);
        breakpoints.Push(std::move(item));
    }
    return TJson::Object().Set("breakpoints", std::move(breakpoints));
}

}  // namespace host::dap
