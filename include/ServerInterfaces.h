// Interfaces the server module offers the host, and the factory the host calls.
#pragma once

#include "ClientInterfaces.h"

// {CF7702C4-5044-49E3-BE46-37B9F8FB8203}
constexpr TGuid IID_IServerModule = {0xCF7702C4, 0x5044, 0x49E3, {0xBE, 0x46, 0x37, 0xB9, 0xF8, 0xFB, 0x82, 0x03}};
// {B3F5F50A-C728-462B-8C35-0AF07AEFE6D5}
constexpr TGuid IID_ICommandLauncher = {0xB3F5F50A, 0xC728, 0x462B, {0x8C, 0x35, 0x0A, 0xF0, 0x7A, 0xEF, 0xE6, 0xD5}};
// {BAF46BDA-19A1-4848-BFAC-2BEC078C8911}
constexpr TGuid IID_IProcessControl = {0xBAF46BDA, 0x19A1, 0x4848, {0xBF, 0xAC, 0x2B, 0xEC, 0x07, 0x8C, 0x89, 0x11}};

// Runs the processes of a server by name. Not reference counted: the module owns it.
struct ICommandLauncher : IInterface {
    // capacity stands where the host's own launcher takes the buffer's capacity; ignored.
    virtual int32_t MS_STDCALL LaunchCommand(const char* processName, const char* parameters, int32_t capacity,
                                             IInterface* view) = 0;
    virtual void MS_STDCALL GetCommandState(const char* processName, const char* parameters, IInterface* view,
                                            int32_t* state1, int32_t* state2, int32_t* state3, bool* flag1,
                                            bool* flag2) = 0;
};

// A counter the host raises, lowers, reads and sets. Not reference counted.
struct IProcessControl : IInterface {
    virtual int32_t MS_STDCALL GetProcessDepth() = 0;
    virtual void MS_STDCALL DecrementProcessDepth(IInterface* view, int32_t value) = 0;
    virtual void MS_STDCALL IncrementProcessDepth(IInterface* view, int32_t value) = 0;
    virtual void MS_STDCALL SetProcessDepth(int32_t value) = 0;
};

// The module as the host sees it. Interfaces returned with "a new reference" must be
// released by the caller; the launcher and the process control carry no count.
struct IServerModule : IInterface {
    virtual void MS_STDCALL ApplicationIdle() = 0;
    virtual void MS_STDCALL Notify(IInterface* argument) = 0;
    virtual IServerView* MS_STDCALL CreateView(int32_t value1, int32_t value2) = 0;
    virtual void MS_STDCALL RemoveView(IServerView* view) = 0;
    virtual IClient* MS_STDCALL GetClient() = 0;
    virtual ICommandLauncher* MS_STDCALL GetCommandLauncher() = 0;
    virtual int32_t MS_STDCALL GetViewCount() = 0;
    virtual IServerView* MS_STDCALL GetView(int32_t index) = 0;
    virtual void* MS_STDCALL GetInstanceHandle() = 0;
    virtual const char* MS_STDCALL GetModuleName() = 0;
    virtual IProcessControl* MS_STDCALL GetProcessControl() = 0;
    virtual int32_t MS_STDCALL GetDocumentCount() = 0;
    virtual IInterface* MS_STDCALL GetDocument(int32_t index) = 0;
    virtual int32_t MS_STDCALL GetModuleState() = 0;
};

// The library's entry point for the host: builds the "Macro" module and answers its
// interface with one reference, the only counted one.
extern "C" {
typedef IServerModule*(MS_STDCALL* ServerFactoryProc)(IClient* client);
MS_EXPORT IServerModule* MS_STDCALL ServerFactory(IClient* client);
}
