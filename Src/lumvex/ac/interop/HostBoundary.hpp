// HostBoundary.hpp: the one way from the host into the add-on. Every place where the host calls
// the add-on (entry points, menu and palette callbacks, dialog observers and handlers, project
// events, undoable commands) runs the add-on's code through CallFromHost, so that no exception
// reaches the host: one that the code lets out is written to the session report, with the
// alert, and the host gets a neutral answer.
#pragma once

#include "lumvex/Exceptions.hpp"

#include <exception>
#include <utility>

namespace lumvex::ac::interop {

// A failure that its thrower has already written to the session report: the boundary answers
// neutrally without reporting it again.
class ReportedException : public lumvex::LumvexException {
public:
    using lumvex::LumvexException::LumvexException;
};

// Writes "Exception in <where>: <what>" to the session report with the alert. The text is
// passed as an argument, never as the format, so a '%' in a message is shown as it is. Never
// throws: a report that cannot be written is dropped.
void ReportExceptionFromHostCall(const char* where, std::exception_ptr exception) noexcept;

// Runs `call` and answers its result; when it throws, reports the exception and answers
// `neutral`. `where` names the callback in the report.
template <typename R, typename F> R CallFromHost(const char* where, R neutral, F&& call) noexcept {
    try {
        return std::forward<F>(call)();
    } catch (const ReportedException&) {
        return neutral;
    } catch (...) {
        ReportExceptionFromHostCall(where, std::current_exception());
        return neutral;
    }
}

// The same for a call without an answer.
template <typename F> void CallFromHost(const char* where, F&& call) noexcept {
    try {
        std::forward<F>(call)();
    } catch (const ReportedException&) {
    } catch (...) {
        ReportExceptionFromHostCall(where, std::current_exception());
    }
}

} // namespace lumvex::ac::interop
