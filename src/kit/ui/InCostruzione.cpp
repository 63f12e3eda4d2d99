#include "kit/ui/InCostruzione.h"

namespace pn {

namespace {

int costruzioni = 0; // builds running, one inside another

} // namespace

InCostruzione::InCostruzione()
{
    ++costruzioni;
}

InCostruzione::~InCostruzione()
{
    --costruzioni;
}

bool InCostruzione::Attiva()
{
    return costruzioni > 0;
}

} // namespace pn
