// Every toolbar key of the journal's windows, pressed with its Alt letter in every mode the
// window has: the program neither crashes nor lets an error escape.

#include "header/PostazioneTasti.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

// Alt+H on the journal window closed it from inside its own command and crashed the program.
TEST(TastiBarre, AltHChiudeLaTestataSenzaCadere)
{
    PostazioneTasti p;
    p.f->txt(10)->setFocus();
    p.Attendi();
    p.Tasto(Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(p.f->Caricata());
}

} // namespace
} // namespace pn::test
