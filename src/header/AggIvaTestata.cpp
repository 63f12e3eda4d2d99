// The header's two VAT-update commands on the entry it shows: the enabling of their buttons, the
// checks before a run, the order of a cash-basis invoice's registrations, the run itself (the
// ordinary one for an invoice under ordinary VAT, the cash-basis one for every other entry) and
// the entry shown again afterwards.

#include "header/AggIvaTestata.h"

#include "aggiva/AggIvaProg.h"
#include "aggiva/OrdineIvaCassa.h"
#include "common/AvanzamentoFinestra.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/frmPNTest.h"
#include "ivacassa/MotoreIvaCassa.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PuntatoreMouse.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"

#include <QAction>
#include <QLineEdit>

namespace pn {

namespace {

bool Vuoto(const QString &testo)
{
    return testo.trimmed().isEmpty();
}

// A box's date; no text, or a text that is no date, is the empty date.
QDate Data(const QString &testo)
{
    if (Vuoto(testo))
        return DataVuota;
    try {
        const QDate d = ggUtil().CData(testo, true);
        return d.isValid() ? d : DataVuota;
    } catch (const ErroreVb &) {
        return DataVuota;
    }
}

bool DataVuotaTesto(const QString &testo)
{
    return Data(testo) == DataVuota;
}

// The first day of the VAT period when both its boxes hold a valid month and year.
std::optional<QDate> InizioPeriodo(const DatiAggIvaTestata &d)
{
    if (Vuoto(d.mesePeriodo) || Vuoto(d.annoPeriodo))
        return std::nullopt;
    bool okM = false, okA = false;
    const int mese = d.mesePeriodo.trimmed().toInt(&okM);
    const int anno = d.annoPeriodo.trimmed().toInt(&okA);
    const QDate primo(anno, mese, 1);
    if (!okM || !okA || !primo.isValid())
        return std::nullopt;
    return primo;
}

// A payment's or collection's date: the collection date when given, else the registration date.
QDate DataIncasso(const DatiAggIvaTestata &d)
{
    return Vuoto(d.dataIncasso) ? Data(d.dataReg) : Data(d.dataIncasso);
}

void Messaggio(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
}

// Only "&Ok" consents: a message window already in use answers 0.
bool Conferma(const QString &testo)
{
    return frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QStringLiteral("&Annulla"), std::nullopt,
               std::nullopt, 80, false, 600, 12.0, 1)
        == 1;
}

} // namespace

// --- rules ------------------------------------------------------------------------------------------------

StatoPulsantiIva AbilitazionePulsantiIva(const DatiAggIvaTestata &d)
{
    StatoPulsantiIva s;
    if (d.modo != ModoPagina::Visualizza || !UgualeRidotto(d.archivio, "N"))
        return s;
    s.disaggIva = UgualeRidotto(d.statoIva, "A");
    if (!Vuoto(d.statoIva))
        return s;
    if (d.fattura) {
        const QString u = UgualeRidotto(d.ivaPerCassa, "S") ? d.ivaCassaUltAgg : d.dataUltAggIva;
        if (DataVuotaTesto(u))
            return s;
        const QDate ultimo = Data(u);
        const QDate periodo = InizioPeriodo(d).value_or(QDate(2999, 1, 1));
        s.riaggIva = Data(d.dataReg) <= ultimo || periodo <= ultimo;
        return s;
    }
    if (DataVuotaTesto(d.ivaCassaUltAgg))
        return s;
    const QDate incasso = DataIncasso(d);
    s.riaggIva = incasso <= Data(d.ivaCassaUltAgg)
        && (DataVuotaTesto(d.ivaPerCassaA) || incasso <= Data(d.ivaPerCassaA));
    return s;
}

bool AggIvaPerCassa(const DatiAggIvaTestata &d)
{
    return !d.fattura || UgualeRidotto(d.ivaPerCassa, "S");
}

ControlloRiaggIva ControllaRiaggIva(const DatiAggIvaTestata &d, const LetturaIvaRiep &leggi)
{
    ControlloRiaggIva esito;
    const bool cassaAttiva = !UgualeRidotto(d.ivaCassaAttiva, "N");
    const QString fineCassa = UgualeRidotto(d.ivaCassaAttiva, "A") ? d.riepIvaCassaA : d.ivaPerCassaA;
    if (!d.fattura) {
        if (!cassaAttiva) {
            esito.rifiuto = testiaggiva::IncassoNonInCassa;
            return esito;
        }
        if (!DataVuotaTesto(fineCassa) && DataIncasso(d) > Data(fineCassa)) {
            esito.rifiuto = testiaggiva::IncassoDopoCassa;
            return esito;
        }
    }

    QString ultimo, ordinario;
    if (cassaAttiva && !d.fattura && !Vuoto(d.causale) && Vuoto(d.ditAttivita)) {
        ultimo = d.ivaCassaUltAgg;
    } else {
        const std::optional<QDate> periodo = InizioPeriodo(d);
        const int16_t anno = static_cast<int16_t>(periodo ? periodo->year() : Data(d.dataReg).year());
        if (const std::optional<UltimiAggIva> riga = leggi(anno, d.ditAttivita)) {
            ultimo = d.fattura && !UgualeRidotto(d.ivaPerCassa, "S") ? riga->dataUltAgg
                                                                     : riga->ivaPerCassaUltAgg;
            ordinario = riga->dataUltAgg;
        }
    }
    if (DataVuotaTesto(ultimo)) {
        esito.rifiuto = testiaggiva::IvaNonAggiornata;
        return esito;
    }

    const QDate movimento = !d.fattura ? DataIncasso(d) : InizioPeriodo(d).value_or(Data(d.dataReg));
    // Past the end of the cash-basis window the last ordinary update applies.
    if (cassaAttiva && !DataVuotaTesto(fineCassa) && movimento > Data(fineCassa))
        ultimo = ordinario;
    if (movimento > Data(ultimo)) {
        esito.rifiuto = testiaggiva::DataSuccessiva;
        return esito;
    }
    esito.ultimoAgg = ultimo;
    return esito;
}

// --- the window -------------------------------------------------------------------------------------------

DatiAggIvaTestata frmPNTest::DatiAggIva() const
{
    DatiAggIvaTestata d;
    d.modo = ogComPag ? ogComPag->Modo() : ModoPagina::Ricerca;
    d.archivio = osTipoArcPn;
    d.statoIva = txt(260)->text();
    d.fattura = UgualeRidotto(msTipoDett, "F");
    d.ivaPerCassa = txt(340)->text();
    d.dataReg = txt(30)->text();
    d.mesePeriodo = txt(160)->text();
    d.annoPeriodo = txt(170)->text();
    d.dataIncasso = txt(350)->text();
    d.causale = txt(40)->text();
    d.ivaCassaAttiva = msIvaCassaAttiva;
    d.ivaPerCassaA = msIvaPerCassaA;
    d.riepIvaCassaA = msRiepIvaCassaA;
    d.dataUltAggIva = msDataUltAggIva;
    d.ivaCassaUltAgg = msIvaCassaUltAgg;
    d.ditAttivita = msDitAttivita;
    return d;
}

void frmPNTest::AbilPulsDisRiagIva()
{
    const StatoPulsantiIva s = AbilitazionePulsantiIva(DatiAggIva());
    Pulsante(QStringLiteral("Disagg.Iva"))->setEnabled(s.disaggIva);
    Pulsante(QStringLiteral("Riagg.Iva"))->setEnabled(s.riaggIva);
}

bool frmPNTest::MovimAggSuc(bool pbRiagg)
{
    const Utilita &u = ggUtil();
    try {
        const int16_t anno = u.CIntero(txt(20)->text());
        const int32_t numReg = u.CLungo(txt(10)->text());
        const QDate dataReg = u.CData(txt(30)->text(), true);
        const std::optional<RegistrazioneFuoriOrdine> r
            = CercaFuoriOrdine(gContesto(), anno, numReg, dataReg, pbRiagg);
        if (!r)
            return true;
        Messaggio(TestoFuoriOrdine(*r, dataReg, numReg));
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    return false;
}

bool frmPNTest::PuoAggiornareIva(bool pbRiagg)
{
    // The runs work on the journal's tables: an entry of another archive is not theirs.
    if (!UgualeRidotto(osTipoArcPn, "N")) {
        Messaggio(testiaggiva::SoloPrimaNota);
        return false;
    }
    if (InVar()) {
        Messaggio(pbRiagg ? testiaggiva::SalvaRiagg : testiaggiva::SalvaDisagg);
        return false;
    }
    // Said before the question: an open editor would be left with an entry the run changed.
    if (oiInDett > 0) {
        Messaggio(testiaggiva::DettaglioAperto);
        return false;
    }
    return Conferma(pbRiagg ? testiaggiva::ConfermaRiagg : testiaggiva::ConfermaDisagg);
}

bool frmPNTest::BloccaPerAggIva()
{
    const Utilita &u = ggUtil();
    bool nuovo = true;
    QString utente, gestione = QStringLiteral("C"), varie, statoLetto;
    return BloccaRecord(QStringLiteral("I"), osTipoGestMovPN, u.CIntero(txt(20)->text()),
               u.CLungo(txt(10)->text()), nuovo, true, msRecLock, QStringLiteral("la Registrazione"), utente,
               gestione, varie, false, QString(), 0, 0, 0, statoLetto)
        == esitoblocco::Fatto;
}

QString frmPNTest::EseguiAggIva(bool pbRiagg, const QString &psDataUltAgg)
{
    const DatiAggIvaTestata d = DatiAggIva();
    const bool cassa = AggIvaPerCassa(d);
    const QString descr = pbRiagg ? (cassa ? testiaggiva::DescrRiaggCassa : testiaggiva::DescrRiagg)
                                  : (cassa ? testiaggiva::DescrDisaggCassa : testiaggiva::DescrDisagg);
    AvanzamentoFinestra avanzamento;
    QString msgErr;
    msAvvisiAggIva.clear();
    if (cassa) {
        ArgomentiIvaCassa a;
        a.psDataDa = a.psDataA = txt(30)->text();
        a.piSimulaz = 0;
        a.psDescr = descr;
        a.psDataUltAgg = psDataUltAgg;
        a.psNumRegDa = a.psNumRegA = txt(10)->text();
        a.piAnnoReg = ggUtil().CIntero(txt(20)->text());
        a.psSegno = pbRiagg ? QStringLiteral("+") : QStringLiteral("-");
        a.piRicalcolo = 0;
        a.piTipoDoc = 0;
        AggIvaCassa(gContesto(), MessaggiProgramma(), a, msgErr, &avanzamento, &msAvvisiAggIva);
    } else {
        // The ordinary run takes the entry's lock itself, inside its own unit of work.
        SbloccaMov(msRecLock);
        AggIvaProg(txt(30)->text(), txt(30)->text(), 0, descr, msgErr, psDataUltAgg, txt(10)->text(),
            txt(10)->text(), pbRiagg ? QStringLiteral("+") : QStringLiteral("-"), 0, txt(20)->text(),
            &avanzamento);
    }
    return msgErr;
}

void frmPNTest::FineAggIva(const QString &psMsgErr, bool pbRiagg)
{
    SbloccaMov(msRecLock);
    // A run that committed says so, with what it pointed out; one that failed shows its error only.
    if (psMsgErr.trimmed().isEmpty())
        frmMsgCom::msgCom((pbRiagg ? testiaggiva::FineRiagg : testiaggiva::FineDisagg) + msAvvisiAggIva,
            QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600, 24.0, 1);
    else
        Messaggio(psMsgErr);
    msAvvisiAggIva.clear();
    // The stored entry shown again, without the question on changes.
    AnnullaIns();
    miAggTest = 0;
    MostraDett();
    AbilPulsDisRiagIva();
    ImpostaPuntatoreSchermo(puntatore::Predefinito);
}

void frmPNTest::GestDisagIva()
{
    if (!PuoAggiornareIva(false))
        return;
    if (!UgualeRidotto(txt(260)->text(), "A")) {
        Messaggio(testiaggiva::NonAggiornato);
        return;
    }
    if (!BloccaPerAggIva())
        return;
    if (!MovimAggSuc(false)) {
        SbloccaMov(msRecLock);
        return;
    }
    QString msgErr;
    try {
        msgErr = EseguiAggIva(false, QString());
    } catch (...) {
        SbloccaMov(msRecLock);
        throw;
    }
    FineAggIva(msgErr, false);
}

void frmPNTest::GestRiaggIva()
{
    if (!PuoAggiornareIva(true))
        return;
    if (!Vuoto(txt(260)->text())) {
        Messaggio(testiaggiva::GiaAggiornato);
        return;
    }
    const ControlloRiaggIva controllo = ControllaRiaggIva(DatiAggIva(),
        [](int16_t anno, const QString &attivita) { return LeggiUltimiAggIva(gContesto(), anno, attivita); });
    if (!controllo.rifiuto.isEmpty()) {
        Messaggio(controllo.rifiuto);
        return;
    }
    if (!BloccaPerAggIva())
        return;
    if (!MovimAggSuc(true)) {
        SbloccaMov(msRecLock);
        return;
    }
    // The grid's open read is released before the run writes.
    oGriglia.Svuota();
    QString msgErr;
    try {
        msgErr = EseguiAggIva(true, controllo.ultimoAgg);
    } catch (...) {
        SbloccaMov(msRecLock);
        throw;
    }
    FineAggIva(msgErr, true);
}

} // namespace pn
