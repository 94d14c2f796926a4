// The adapter's error breakpoints in the protocol's terms: the two exception filters it
// offers ("All errors": every raised error, also where an On Error handler will take it;
// "Unhandled errors", on by default: those no handler takes), each with a condition on
// the error, and what a setExceptionBreakpoints request asks of them.
#pragma once

#include <string>
#include <vector>

#include "platform/host/dap/Json.h"
#include "src/debugger/DebugInquiryWire.h"

namespace host::dap {

// initialize's exceptionBreakpointFilters.
TJson ExceptionFilters();

struct TErrorFilters {
    debugwire::TErrorBreaksRequest request;
    // One entry of the answer for each filter and each filter option asked, in order:
    // empty when the module decides it, else why it is refused.
    std::vector<std::string> refusals;
};
// The filters and filter options of setExceptionBreakpoints.
TErrorFilters ReadExceptionBreakpoints(const TJson& arguments);
// The response's body: one breakpoint for each filter and filter option asked.
TJson FilterAnswers(const TErrorFilters& filters, const debugwire::TErrorBreaksReply& reply);

}  // namespace host::dap
