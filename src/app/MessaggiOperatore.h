#pragma once

#include <QString>

namespace pn {

// The messages that the host link and the ini routines show to the operator go through this small
// interface: by default the common message window and the system message box, in tests a recorder.
class MessaggiOperatore
{
public:
    virtual ~MessaggiOperatore() = default;
    // The common message window with the single button "&Ok".
    virtual void MsgCom(const QString &testo) = 0;
    // The system message box; `stile` as the suite writes it: 0 OK only, 16 critical icon.
    virtual void MsgBox(const QString &testo, int stile) = 0;
    // A one-line question; the answer, or an empty text when the operator cancels.
    virtual QString InputBox(const QString &domanda, const QString &titolo, const QString &predefinito) = 0;
};

inline constexpr int MsgBoxSoloOk = 0;
inline constexpr int MsgBoxCritico = 16;

// The sink in use; `ImpostaMessaggi(nullptr)` puts back the default dialogs.
MessaggiOperatore &ggMessaggi();
void ImpostaMessaggi(MessaggiOperatore *messaggi);

} // namespace pn
