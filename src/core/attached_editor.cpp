/*
 * Hands each forwarded call the attached window, or aborts without one.
 */
#include "core/attached_editor.h"

#include <cstdlib>

CardEditor& AttachedEditor::editor() const {
    if (!editor_)
        std::abort();
    return *editor_;
}
