#include "correction/time_change.hpp"

#include "ui/screen_layer.hpp"
#include "ui/time_change_screen.hpp"
#include "values/date_time.hpp"
#include "values/system_clock.hpp"

namespace calward {

void TimeChange() {
    PackedTime CurrentTime{};
    PackedTime CurrentTime12{};
    PackedTime NewTime{};
    ScreenHandle screen = instantiateScreen(TimeChangeScreen());
    bindVariables(screen, {&CurrentTime, &CurrentTime12, &NewTime});
    openScreen(screen);
    CurrentTime = packTime(readSystemTime());
    CurrentTime12 = packTime(readSystemTime());
    NewTime = packTime(readSystemTime());

    for (;;) {
        displayFields(0, 0);
        accept();
        if (completedField() == 3) {
            if (lastKeyCode() == Key::Escape) {
                if (inputClosed()) break;  // a terminal that has gone away cannot press Exit
                continue;
            }
            ClockTime wanted = unpackTime(NewTime);
            if (wanted < 1) {
                sound(150, 16);
                selectField(3);
            } else {
                setSystemTime(wanted);
            }
        } else if (completedField() == 4) {
            break;
        } else if (inputClosed()) {
            break;
        }
    }
    closeScreen(screen);
    releaseScreen(screen);
}

}  // namespace calward
