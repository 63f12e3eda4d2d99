/*
 * Each read, write or deletion loads the ini file into a DocumentoIni; changes are made in memory
 * and the document is then saved whole. Nothing is kept between calls.
 */
#include "platform/util/Utilita.h"

#include "platform/util/DocumentoIni.h"

namespace pn {

int Utilita::LeggiIniFile(const QString &sezione, const QString &chiave, const QString &predefinito,
    QString &valore, const QString &file) const
{
    if (!DocumentoIni::Leggi(file).Valore(sezione, chiave, valore)) {
        valore = predefinito;
        return 0;
    }
    // The + 1 keeps a key that is present but empty (status 1) apart from a missing one (0).
    return static_cast<int>(valore.size()) + 1;
}

int Utilita::LeggiIniDoppio(const QString &sezione, const QString &chiave, const QString &predefinito,
    QString &valore, const QString &filePrincipale, const QString &fileSecondo) const
{
    const int stato = LeggiIniFile(sezione, chiave, predefinito, valore, filePrincipale);
    // An empty value in the main file therefore ends the search too: its status is 1.
    if (stato != 0 || fileSecondo.isEmpty())
        return stato;
    return LeggiIniFile(sezione, chiave, predefinito, valore, fileSecondo);
}

bool Utilita::ScriviIniFile(const QString &sezione, const QString &chiave, const QString &valore,
    const QString &file, QString *motivo) const
{
    DocumentoIni d = DocumentoIni::Leggi(file);
    // A refused value stops before Salva, so the disk is not touched.
    return d.ImpostaValore(sezione, chiave, valore, motivo) && d.Salva(file);
}

bool Utilita::CancellaIniFile(const QString &sezione, const QString &chiave, const QString &file) const
{
    DocumentoIni d = DocumentoIni::Leggi(file);
    if (!d.Cancella(sezione, chiave))
        return true;
    return d.Salva(file);
}

} // namespace pn
