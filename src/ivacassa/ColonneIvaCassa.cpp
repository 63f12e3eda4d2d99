/*
 * Chooses the progressive columns of a cash-basis VAT line and moves its amounts into them.
 * MuoviRigaIvaCassa first has the columns worked out, which also fills the line state, then books
 * them and passes the same state on to VentilazioneEPlafond. The settlement settings are kept by
 * year and activity after their first reading.
 */
#include "ivacassa/ColonneIvaCassa.h"

#include "aggiva/Ventilazione.h"
#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Utilita.h"
#include "store/LettureRegistriIva.h"

#include <QVariantList>

namespace pn {

const LiquidazioneIvaCassa &LiquidazioniIvaCassa::Leggi(
    ContestoIvaCassa &run, int16_t anno, const QString &attivita)
{
    // Trimming and upper case let " ab" and "AB" share one entry.
    const std::pair<int16_t, QString> chiave { anno, attivita.trimmed().toUpper() };
    const auto trovata = lette_.find(chiave);
    if (trovata != lette_.end())
        return trovata->second;
    LiquidazioneIvaCassa l;
    QVariantList campi { QStringLiteral("TipoLiq"), QStringLiteral("Plafond") };
    if (CaricaIvaRiep(run.ctx, run.msg, campi, anno, attivita)) {
        l.tipoLiq = campi.value(0).toString();
        l.plafond = campi.value(1).toString();
    }
    // A failed reading is stored too, with default values, so it is not tried again.
    return lette_.emplace(chiave, l).first->second;
}

void SommaTotaliIvaCassa(TotaliClieForn &tot, RigaAggIva riga, const QString &segno, int16_t numDec)
{
    // The line is taken by value, so the caller's tipoIva stays empty.
    if (ggUtil().Vuoto(riga.tipoIva))
        riga.tipoIva = QStringLiteral("0");
    SommaTotaliClieForn(tot, riga, segno, numDec);
}

void ImportiDetraibiliIvaCassa(const RigaAggIva &riga, StatoRigaIva &stato)
{
    // A taxable amount of 100 with 40 in imponibileND leaves 60.
    stato.imponibileDetr = riga.imponibile - riga.imponibileND;
    stato.impostaDetr = riga.imposta - riga.impostaND;
}

std::vector<MovimentoColonna> ColonneRigaIvaCassa(const RigaAggIva &riga, StatoRigaIva &stato)
{
    // Reset before the early return, so that a line without iva does not keep the flag of the line
    // before.
    stato.classeSpeciale = false;
    if (ggUtil().Vuoto(riga.iva))
        return {};
    return ColonneRigaIva(riga, stato, ColonneOrdinarie::IvaCassa);
}

void MuoviRigaIvaCassa(
    ContestoIvaCassa &run, const RigaAggIva &riga, StatoRigaIva &stato, const QString &plafPeriodoDa)
{
    const bool somma = run.Aggiornamento();
    const std::vector<MovimentoColonna> movimenti = ColonneRigaIvaCassa(riga, stato);
    if (!movimenti.empty())
        MuoviProgressivo(run.ctx, run.msTabIvaProg, riga, stato.periodoReg, movimenti, somma);
    VentilazioneEPlafond(run.ctx, riga, stato, run.msSegno, run.miSimulaz != 0, plafPeriodoDa);
}

} // namespace pn
