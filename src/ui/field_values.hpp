// Between an entry field's bound variable and the text it shows: the picture's form both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/screen_definition.hpp"
#include "ui/screen_layer.hpp"
#include "values/pictures.hpp"

namespace calward {

// The picture's kind and width; an unknown picture shows a bound text at its own length.
Picture fieldPicture(const EntryField& field, const std::optional<Binding>& binding);
// The variable in the picture's form, exactly the picture's width; blanks when unbound.
std::string fieldText(const EntryField& field, const std::optional<Binding>& binding);
// Whether the variable is one the field's picture shows: a text for "sN" (or a picture it cannot
// read), a day for "d2" and "d3", a time for "t1" and "t3".
bool bindingFits(const EntryField& field, const Binding& binding);
// Converts typed text into the variable (parseDate, parseTime and packTime, or assignment).
void storeFieldText(const EntryField& field, const std::optional<Binding>& binding, std::string_view typed);

}  // namespace calward
