// The checker reaching into the preview, beside allowed includes of common/ and the plug-in.
#include "tools/check/settings_check.h"
#include "tools/common/number_text.h"
#include "settings/hud_settings.h"
#include "tools/preview/preview_stage.h"
