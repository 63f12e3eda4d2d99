#pragma once

#include <QString>

namespace pn {

class ErroreVb;

// What the operator reads when a unit of work committed and what followed it (reading back what
// it wrote, the window's refresh) failed: `salvato` says what is in the books ("La riga è stata
// salvata"), then that the window could not be refreshed and why. A lost link never says that
// anything was not saved, so that nothing saved is recorded again.
QString FraseSalvatoNonAggiornato(const QString &salvato, const ErroreVb &errore);

// What the operator reads when the link was lost while a commit of `cosa` ("la riga") was on its
// way: whether it went in is seen once the server answers, before it is done again.
QString FraseEsitoIncerto(const QString &cosa);
// The first sentence of it alone: that the commit of `cosa` may or may not have gone in.
QString FraseConfermaIncerta(const QString &cosa);

// What the operator reads when lines could not be read (the refresh of a grid): a lost link says
// they are read again once the server answers.
QString FraseRigheNonLette(const ErroreVb &errore);

// The same for data read to show or check an entry (the fiscal year of its date): a lost link says
// that nothing is lost by it, so that an entry saved just before is not recorded again.
QString FraseDatiNonLetti(const ErroreVb &errore);

} // namespace pn
