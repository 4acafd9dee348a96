#pragma once
// A picker in the system's segmented style: the choices side by side on a grey rounded track,
// the selected one raised on a white rounded segment. A tap on a segment selects its index inside
// a short ease-in-out animation; a selection outside the choices shows no segment raised. The
// picker has no label of its own (the segmented style hides it); it fills the width it is given.
//
//   SegmentedPicker({"Auto", "On", "Off"}, selectionBinding).frame({.maxWidth = 220})
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <string>
#include <vector>

namespace platform::ui::decl {

/// Segment i carries the identifier "picker.segment.<i>".
AnyView SegmentedPicker(std::vector<std::string> segments, Binding<int> selection);

}  // namespace platform::ui::decl
