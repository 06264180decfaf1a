#include "editor/look/EmbeddedImages.h"

#include "TambreloResources.h"

namespace tambrelo
{

namespace
{
juce::Image cached(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

// Each image is decoded once per module and then kept: the image cache alone lets go of an image
// that no editor has held for a few seconds, and the next editor would decode it again.
#define TAMBRELO_EMBEDDED_IMAGE(function, resource)                                                \
    juce::Image function()                                                                         \
    {                                                                                              \
        static const juce::Image image =                                                           \
            cached(TambreloResources::resource, TambreloResources::resource##Size);                \
        return image;                                                                              \
    }

TAMBRELO_EMBEDDED_IMAGE(backgroundImage, background_png)
TAMBRELO_EMBEDDED_IMAGE(recLedImage, rec_led_png)
TAMBRELO_EMBEDDED_IMAGE(knobFaceImage, knob_face_png)
TAMBRELO_EMBEDDED_IMAGE(gearImage, gear_png)
TAMBRELO_EMBEDDED_IMAGE(gearHoverImage, gear_hover_png)
TAMBRELO_EMBEDDED_IMAGE(gearDownImage, gear_down_png)
TAMBRELO_EMBEDDED_IMAGE(slotAImage, slot_a_png)
TAMBRELO_EMBEDDED_IMAGE(slotBImage, slot_b_png)
TAMBRELO_EMBEDDED_IMAGE(slotCImage, slot_c_png)
TAMBRELO_EMBEDDED_IMAGE(slotASelectedImage, slot_a_selected_png)
TAMBRELO_EMBEDDED_IMAGE(slotBSelectedImage, slot_b_selected_png)
TAMBRELO_EMBEDDED_IMAGE(slotCSelectedImage, slot_c_selected_png)
TAMBRELO_EMBEDDED_IMAGE(savePresetImage, save_preset_png)
TAMBRELO_EMBEDDED_IMAGE(savePresetSelectedImage, save_preset_selected_png)
TAMBRELO_EMBEDDED_IMAGE(dragIdleImage, drag_idle_png)
TAMBRELO_EMBEDDED_IMAGE(dragReadyImage, drag_ready_png)
TAMBRELO_EMBEDDED_IMAGE(dragPressedImage, drag_pressed_png)

#undef TAMBRELO_EMBEDDED_IMAGE

} // namespace tambrelo
