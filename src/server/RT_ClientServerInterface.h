// The host-facing objects a server module owns: the command launcher, which maps process
// names to handler routines, and the process-control counter. Neither is reference
// counted; the module creates and frees them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/ServerInterfaces.h"

// Implements `Interface` without reference counting: AddRef and Release do nothing, the
// creator frees the object. Query-interface answers the one declared identifier and the
// standard base interface.
template <class Interface>
class TInterfacedObjectNoRef : public Interface {
public:
    TInterfacedObjectNoRef(const TInterfacedObjectNoRef&) = delete;
    TInterfacedObjectNoRef& operator=(const TInterfacedObjectNoRef&) = delete;
    virtual ~TInterfacedObjectNoRef() = default;

    int32_t MS_STDCALL QueryInterface(const TGuid& iid, void** object) override {
        if (!object) return E_NoInterface;
        if (iid == iid_ || iid == IID_IInterface) {
            *object = static_cast<Interface*>(this);
            return S_Ok;
        }
        *object = nullptr;
        return E_NoInterface;
    }
    int32_t MS_STDCALL AddRef() override { return 0; }
    int32_t MS_STDCALL Release() override { return 0; }

protected:
    explicit TInterfacedObjectNoRef(const TGuid& iid) : iid_(iid) {}

private:
    TGuid iid_;
};

// Carries out one process: (view the host launched it on, may be null; parameter text).
using CommandHandler = std::function<void(IInterface* view, const char* parameters)>;
// Reports a process's state through the five outputs of GetCommandState, in its order.
using CommandStateHandler = std::function<void(IInterface* view, const char* parameters, int32_t& state1,
                                               int32_t& state2, int32_t& state3, bool& flag1, bool& flag2)>;
// Carries out a process that answers: it reads its parameters from the host's buffer and
// writes its reply there, within the capacity the host gave, as the editor's requests do.
using CommandReplyHandler = std::function<void(IInterface* view, char* buffer, int32_t capacity)>;

// Shows the text of an error that escaped a handler; handlers catch their own, so this is
// the last line before the host. The ui layer installs its error box; none: silent.
using EscapedErrorReporter = void (*)(const char* message);
void SetEscapedErrorReporter(EscapedErrorReporter reporter);

struct TCommandHandler {
    CommandHandler Handler;
    CommandStateHandler StateHandler;  // may be empty
    CommandReplyHandler ReplyHandler;  // set instead of Handler for a process that answers
};

class TCommandLauncher : public TInterfacedObjectNoRef<ICommandLauncher> {
public:
    TCommandLauncher() : TInterfacedObjectNoRef(IID_ICommandLauncher) {}

    // Adds `name` at its sorted place; a name equal (ignoring case) to one already
    // registered is ignored, so the first registration stays in force.
    void RegisterCommand(const std::string& name, CommandHandler handler, CommandStateHandler stateHandler = {});
    // The same for a process that answers in its buffer.
    void RegisterReplyCommand(const std::string& name, CommandReplyHandler handler);
    std::size_t CommandCount() const { return Commands.size(); }
    const std::string& CommandName(std::size_t index) const { return Commands.at(index).first; }

    // Answers 1 when a handler ran, 0 for a name without one or a handler that raised;
    // capacity bounds the reply of a process that answers, and is ignored otherwise.
    int32_t MS_STDCALL LaunchCommand(const char* processName, const char* parameters, int32_t capacity,
                                     IInterface* view) override;
    void MS_STDCALL GetCommandState(const char* processName, const char* parameters, IInterface* view,
                                    int32_t* state1, int32_t* state2, int32_t* state3, bool* flag1,
                                    bool* flag2) override;

private:
    const TCommandHandler* FindCommand(const char* processName) const;
    void AddCommand(const std::string& name, std::unique_ptr<TCommandHandler> record);

    // Sorted by os::CompareTextNoCase, searched by bisection.
    std::vector<std::pair<std::string, std::unique_ptr<TCommandHandler>>> Commands;
};

// A counter the host raises, lowers, reads and sets; unbounded, it wraps rather than
// overflowing.
class TProcessControl : public TInterfacedObjectNoRef<IProcessControl> {
public:
    TProcessControl() : TInterfacedObjectNoRef(IID_IProcessControl) {}

    int32_t MS_STDCALL GetProcessDepth() override { return ProcessDepth; }
    void MS_STDCALL DecrementProcessDepth(IInterface* view, int32_t value) override { Add(-1); }
    void MS_STDCALL IncrementProcessDepth(IInterface* view, int32_t value) override { Add(1); }
    void MS_STDCALL SetProcessDepth(int32_t value) override { ProcessDepth = value; }

private:
    void Add(int32_t step) {
        ProcessDepth = static_cast<int32_t>(static_cast<uint32_t>(ProcessDepth) + static_cast<uint32_t>(step));
    }

    int32_t ProcessDepth = 0;
};
