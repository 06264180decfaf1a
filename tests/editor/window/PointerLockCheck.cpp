// The window tests take turns on the shared display under the x_pointer lock
// (tests/editor/CMakeLists.txt); the rest run beside them. One of the rest that shows a window
// could cover a window that another test clicks or grabs, now and then, however ctest
// interleaves them: such a test fails here every time instead.
#include <juce_gui_basics/juce_gui_basics.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace juce
{
// The framework's hidden window (an X Window): its id carries the resource base of the
// framework's display connection, which every window this process shows shares.
extern unsigned long juce_messageWindowHandle;
} // namespace juce

namespace
{

// Set by ctest on the tests that run without the lock.
constexpr const char* withoutLockVariable = "TAMBRELO_WITHOUT_X_POINTER_LOCK";

class PointerLockCheck : public testing::Environment
{
public:
    // Watches the display's top-level windows from before the test.
    void SetUp() override
    {
        if (std::getenv(withoutLockVariable) == nullptr)
            return;
        // The framework connects before the watch begins: a connection made during it could be
        // given the id base of another test's client that has just left.
        juce::Desktop::getInstance().getDisplays();
        if (juce::juce_messageWindowHandle == 0)
            return;
        int screenNumber = 0;
        connection.reset(xcb_connect(nullptr, &screenNumber));
        if (xcb_connection_has_error(connection.get()) != 0)
        {
            connection.reset();
            return;
        }
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection.get(), screens.data->root, XCB_CW_EVENT_MASK,
                                     &mask);
        roundTrip();
    }

    void TearDown() override
    {
        if (connection == nullptr)
            return;
        roundTrip(); // every window mapped before now has been told
        const auto idMask = xcb_get_setup(connection.get())->resource_id_mask;
        const auto ourBase = juce::juce_messageWindowHandle & ~idMask;
        int mapped = 0;
        while (auto* event = xcb_poll_for_event(connection.get()))
        {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                (reinterpret_cast<xcb_map_notify_event_t*>(event)->window & ~idMask) == ourBase)
                ++mapped;
            std::free(event);
        }
        EXPECT_EQ(mapped, 0)
            << "a test without the x_pointer lock showed a window on the shared display: name "
               "it in pointer_tests (tests/editor/CMakeLists.txt)";
    }

private:
    void roundTrip()
    {
        std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()),
                                            nullptr));
    }

    struct Disconnect
    {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection;
};

[[maybe_unused]] testing::Environment* const pointerLockCheck =
    testing::AddGlobalTestEnvironment(new PointerLockCheck);

} // namespace
