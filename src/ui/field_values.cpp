/*
 * Carries values between a bound variable and the text of its entry field. The picture decides the
 * kind and width, and the kind decides which type of binding is read or written. bindingFits tests
 * a pairing beforehand; fieldText and storeFieldText are the two directions, and both start from
 * fieldPicture so that they agree on the form. With no binding, or one of the wrong type, reading
 * gives blanks and storing does nothing.
 */
#include "ui/field_values.hpp"

#include <algorithm>

namespace calward {
namespace {

// Pads or cuts on the right: at width 3, "AB" becomes "AB " and "ABCD" becomes "ABC". A negative
// width counts as 0, since converted to an unsigned size it would be enormous.
std::string fitted(std::string text, int width) {
    text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return text;
}

}  // namespace

bool bindingFits(const EntryField& field, const Binding& binding) {
    const std::optional<Picture> picture = readPicture(field.picture);
    // A picture that cannot be read counts as text here, as it does in fieldPicture, so the two
    // must change together.
    switch (picture ? picture->kind : PictureKind::Text) {
        case PictureKind::Text: return std::holds_alternative<TextRef>(binding);
        case PictureKind::Date:
        case PictureKind::LongDate:
            // get_if points at the pointer held in the binding, so there are two tests: the type
            // must match and the held pointer must not be null.
            if (DayNumber* const* day = std::get_if<DayNumber*>(&binding)) return *day != nullptr;
            if (CivilDate* const* date = std::get_if<CivilDate*>(&binding)) return *date != nullptr;
            return false;
        case PictureKind::Time24:
        case PictureKind::Time12:
            if (PackedTime* const* time = std::get_if<PackedTime*>(&binding)) return *time != nullptr;
            return false;
    }
    return false;
}

Picture fieldPicture(const EntryField& field, const std::optional<Binding>& binding) {
    if (std::optional<Picture> picture = readPicture(field.picture)) return *picture;
    // Without a readable picture the length comes from the bound text; with no text bound the
    // width is 0 and the field shows nothing.
    const TextRef* text = binding ? std::get_if<TextRef>(&*binding) : nullptr;
    return {PictureKind::Text, text ? static_cast<int>(text->size) : 0};
}

std::string fieldText(const EntryField& field, const std::optional<Binding>& binding) {
    Picture picture = fieldPicture(field, binding);
    if (!binding) return fitted({}, picture.width);
    // bindVariables lets in only what the picture shows (bindingFits); anything else blank, never misread.
    switch (picture.kind) {
        case PictureKind::Text:
            if (const TextRef* text = std::get_if<TextRef>(&*binding))
                return fitted(std::string(text->view()), picture.width);
            break;
        case PictureKind::Date:
        case PictureKind::LongDate:
            if (DayNumber* const* day = std::get_if<DayNumber*>(&*binding); day && *day) {
                return fitted(formatDate(**day, field.picture), picture.width);
            }
            if (CivilDate* const* date = std::get_if<CivilDate*>(&*binding); date && *date) {
                return fitted(formatDate(**date, field.picture), picture.width);
            }
            break;
        case PictureKind::Time24:
        case PictureKind::Time12:
            if (PackedTime* const* time = std::get_if<PackedTime*>(&*binding); time && *time) {
                return fitted(formatTime(unpackTime(**time), field.picture), picture.width);
            }
            break;
    }
    return fitted({}, picture.width);
}

void storeFieldText(const EntryField& field, const std::optional<Binding>& binding, std::string_view typed) {
    if (!binding) return;
    Picture picture = fieldPicture(field, binding);
    switch (picture.kind) {
        case PictureKind::Text:
            if (const TextRef* text = std::get_if<TextRef>(&*binding)) {
                // Only the places the field shows: a longer variable keeps the rest.
                std::size_t shown = std::min(text->size, static_cast<std::size_t>(std::max(picture.width, 0)));
                // Typed text that is too short is filled out with blanks, so no old characters
                // remain in the shown places. With a variable of 10, a picture of 4 and "AB"
                // typed, the first four become "AB  " and the other six stay.
                for (std::size_t i = 0; i < shown; ++i) text->data[i] = i < typed.size() ? typed[i] : ' ';
            }
            break;
        case PictureKind::Date:
        case PictureKind::LongDate:
            // A binding holds one type at a time, so at most one of these two branches writes.
            if (DayNumber* const* day = std::get_if<DayNumber*>(&*binding); day && *day) {
                **day = parseDate(typed, field.picture);
            }
            // Typed dates follow the entry rules: only days with a day number can be typed.
            if (CivilDate* const* date = std::get_if<CivilDate*>(&*binding); date && *date) {
                **date = splitDate(parseDate(typed, field.picture));
            }
            break;
        case PictureKind::Time24:
        case PictureKind::Time12:
            // The variable holds the packed form, so typed text is parsed by the picture and then
            // packed, the reverse of the unpacking and formatting in fieldText.
            if (PackedTime* const* time = std::get_if<PackedTime*>(&*binding); time && *time) {
                **time = packTime(parseTime(typed, field.picture));
            }
            break;
    }
}

}  // namespace calward
