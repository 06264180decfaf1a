#pragma once

// The built module as a host holds it: opened and entered, its factory read, and components
// created and initialised from it; state handed over and read back through streams, as a host
// does with what it keeps in its project.

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>

namespace tambrelo::test
{

class HostedModule
{
public:
    explicit HostedModule(const char* path)
    {
        if (!library.open(path))
            return;
        exit = reinterpret_cast<Exit>(library.getFunction(exitName));
        const auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(
            library.getFunction("GetPluginFactory"));
        if (exit == nullptr || getFactory == nullptr || !enter())
            return;
        entered = true;
        factory = getFactory();
    }

    ~HostedModule() { leave(); }

    // Releases the factory and leaves the module, once; what the module's exit returned.
    bool leave()
    {
        if (factory != nullptr)
            factory->release();
        factory = nullptr;
        const bool left = entered && exit();
        entered = false;
        return left;
    }

    HostedModule(const HostedModule&) = delete;
    HostedModule& operator=(const HostedModule&) = delete;

    bool isOpen() const noexcept { return factory != nullptr; }
    Steinberg::IPluginFactory* pluginFactory() const noexcept { return factory; }

    // The module's first class, the effect's component, initialised; null when it cannot be.
    Steinberg::IPtr<Steinberg::Vst::IComponent> createComponent()
    {
        return createInitialised<Steinberg::Vst::IComponent>(componentClass);
    }

    // The module's second class, the component's edit controller, initialised.
    Steinberg::IPtr<Steinberg::Vst::IEditController> createController()
    {
        return createInitialised<Steinberg::Vst::IEditController>(controllerClass);
    }

    // The module as the platform loaded it (a handle for the platform's own calls).
    void* nativeHandle() noexcept { return library.getNativeHandle(); }

private:
    using Exit = bool (*)();

    static constexpr Steinberg::int32 componentClass = 0;
    static constexpr Steinberg::int32 controllerClass = 1;

    template <typename Interface>
    Steinberg::IPtr<Interface> createInitialised(Steinberg::int32 classIndex)
    {
        Steinberg::PClassInfo info;
        Interface* instance = nullptr;
        if (factory == nullptr ||
            factory->getClassInfo(classIndex, &info) != Steinberg::kResultOk ||
            factory->createInstance(info.cid, Interface::iid,
                                    reinterpret_cast<void**>(&instance)) != Steinberg::kResultOk)
            return {};
        auto owned = Steinberg::owned(instance);
        if (owned->initialize(nullptr) != Steinberg::kResultOk)
            return {};
        return owned;
    }

    // The module's entry and exit, called as the platform's hosts call them.
#if SMTG_OS_WINDOWS
    static constexpr const char* exitName = "ExitDll";
    bool enter()
    {
        const auto entry = reinterpret_cast<bool (*)()>(library.getFunction("InitDll"));
        return entry != nullptr && entry();
    }
#else
    static constexpr const char* exitName = "ModuleExit";
    bool enter()
    {
        const auto entry = reinterpret_cast<bool (*)(void*)>(library.getFunction("ModuleEntry"));
        return entry != nullptr && entry(library.getNativeHandle());
    }
#endif

    juce::DynamicLibrary library;
    Exit exit = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};

// The bytes handed to the component's setState from a stream over them.
inline Steinberg::tresult restoreState(Steinberg::Vst::IComponent& component, const void* data,
                                       size_t size)
{
    auto stream = Steinberg::owned(
        new Steinberg::MemoryStream(const_cast<void*>(data), static_cast<Steinberg::TSize>(size)));
    return component.setState(stream);
}

inline Steinberg::tresult restoreState(Steinberg::Vst::IComponent& component,
                                       const juce::MemoryBlock& block)
{
    return restoreState(component, block.getData(), block.getSize());
}

// What the component's getState writes.
inline juce::MemoryBlock savedState(Steinberg::Vst::IComponent& component)
{
    auto stream = Steinberg::owned(new Steinberg::MemoryStream());
    if (component.getState(stream) != Steinberg::kResultOk)
        return {};
    return juce::MemoryBlock(stream->getData(), static_cast<size_t>(stream->getSize()));
}

} // namespace tambrelo::test
