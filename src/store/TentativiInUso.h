#pragma once

#include "platform/util/ErroreVb.h"

namespace pn {

class SinkMessaggi;

// What a piece of work held up by another user does once its silent retries are spent.
enum class DopoITentativi {
    Chiedi, // asks "Tabella numeratore in uso: riprovo?" at each further failure
    Rinuncia, // raises the failure: nobody is there to ask, or nobody needs to be
};

// The operator answered "&No" to "Tabella numeratore in uso: riprovo?".
struct RinunciaOperatore
{
};

// The retries of one piece of work whose steps may find their rows held by another user (3260,
// the only failure it retries). A held step runs again at once, without a word, the first four
// times the work is held up; afterwards, as `dopo` says, the operator is asked each time (on
// "&Si" the step runs again, on "&No" RinunciaOperatore is raised) or the failure is raised. The
// count covers every step run through the same object.
class TentativiInUso
{
public:
    TentativiInUso(SinkMessaggi &msg, DopoITentativi dopo)
        : msg_(msg)
        , dopo_(dopo)
    { }

    template<typename F> auto operator()(F &&passo)
    {
        for (;;) {
            try {
                return passo();
            } catch (const ErroreVb &e) {
                if (!ancora(e))
                    throw;
            }
        }
    }

private:
    // True when the failed step is to run again.
    bool ancora(const ErroreVb &e);

    SinkMessaggi &msg_;
    DopoITentativi dopo_;
    int falliti_ = 0;
};

} // namespace pn
