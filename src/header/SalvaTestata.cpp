#include "header/SalvaTestata.h"

#include "autom/CreaCollegate.h"
#include "common/Clessidra.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/CancellaTestata.h"
#include "header/DettaglioTestata.h"
#include "header/ValoriSalvaTestata.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/ControlliDate.h"
#include "store/ControlliTestata.h"
#include "store/LettureContab.h"
#include "store/NumeriProtocollo.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <exception>

namespace pn {

namespace {

QDate dataDa(const QString &testo)
{
    if (Vuoto(testo))
        return {};
    try {
        return ggUtil().CData(testo);
    } catch (const ErroreVb &) {
        return {};
    }
}

// The numbers after which the write of a new header is tried again: a duplicate key only.
bool chiaveDuplicata(const QVariant &numero)
{
    const int n = numero.toInt();
    return n == 3022 || n == 3146;
}

constexpr int16_t MassimoTentativi = 10;

const QString TestoArchivioInUso = QStringLiteral(
    "Archivio in uso da un altro utente: la registrazione non è stata salvata. Riprovare tra poco.");

} // namespace

SalvaTestata::SalvaTestata(frmPNTest &finestra)
    : f_(finestra)
{ }

SalvaTestata::~SalvaTestata() = default;

int16_t SalvaTestata::modo() const
{
    return f_.ogComPag ? static_cast<int16_t>(f_.ogComPag->Modo()) : 0;
}

QString SalvaTestata::testo(int indice) const
{
    return f_.txt(indice)->text();
}

ValoriTestata SalvaTestata::ValoriMostrati() const
{
    ValoriTestata v;
    v.preProt = testo(70);
    v.numProt = testo(80);
    v.dataProt = testo(90);
    v.preDoc = testo(110);
    v.numDoc = testo(120);
    v.dataDoc = testo(130);
    v.centroDiCosto = testo(220);
    v.blackList = testo(280);
    v.cambio = testo(210);
    v.pagamento = testo(180);
    v.cig = testo(1410);
    v.cup = testo(1420);
    return v;
}

void SalvaTestata::SalDatiBase(bool pbDopoIns)
{
    oBase = pn::SalDatiBase(pbDopoIns, modo(), ValoriMostrati());
}

MovimentoDaAggiornare SalvaTestata::movimento() const
{
    MovimentoDaAggiornare m;
    m.tabellaDett = f_.osFilePNDet;
    m.anno = ggUtil().CIntero(testo(20));
    m.numReg = ggUtil().CLungo(testo(10));
    m.tipoDett = f_.causale.msTipoDett;
    return m;
}

namespace {

// The staging archive keeps the numbers its entries came with.
bool NumeroValido(const QString &testo, bool appoggio)
{
    bool ok = false;
    const qlonglong n = testo.trimmed().toLongLong(&ok);
    return ok && (n > 0 || (appoggio && n != 0));
}

} // namespace

int32_t SalvaTestata::RicUltNum()
{
    const Contesto &ctx = gContesto();
    const int32_t numero = NumeroRegistrazioneSuccessivo(
        ctx, MessaggiProgramma(), ggUtil().CIntero(testo(20)), f_.osFilePNTest, f_.impostazioni.msAzzera);
    f_.txt(10)->setText(QString::number(numero));
    return numero;
}

QVariant SalvaTestata::Prima(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray, bool &gestita)
{
    gestita = true;
    switch (piOper) {
    case OpPagina::Ricerca:
        return ricerca();
    case OpPagina::ControlloRecord:
        return controlloRecord(pvRit, pvArray);
    case OpPagina::ControlloDati:
        return controlloDati(pvRit);
    case OpPagina::ConfrontaModifiche:
        return confronta();
    case OpPagina::Salva:
        return primaSalva(pvRit);
    case OpPagina::ScriviRiga:
        miTentativi = 1;
        // Whatever went before (a numbering cut short by a lost server link), a header is never
        // written without its number.
        if (!NumeroValido(testo(10), UgualeTesto(f_.osTipoArcPn, "A"))) {
            avvisa(QStringLiteral("Numero di registrazione mancante: il movimento non è stato salvato."));
            pvRit = 1;
            return 1;
        }
        return 0;
    default:
        gestita = false;
        return 0;
    }
}

QVariant SalvaTestata::Dopo(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray, bool &gestita)
{
    gestita = true;
    switch (piOper) {
    case OpPagina::Salva:
        return dopoSalva(pvRit, pvArray);
    case OpPagina::ScriviRiga:
        return dopoScriviRiga(pvRit, pvArray);
    default:
        gestita = false;
        return 0;
    }
}

QVariant SalvaTestata::ricerca()
{
    if (modo() != 0)
        return 0;
    const bool nuovo = testo(10).trimmed() == QLatin1String("0");
    if (!UgualeTesto(f_.osTipoArcPn, "A") && nuovo)
        f_.ogComPag->ImpostaRicercaNuovo(1);
    if (Vuoto(testo(20)) && nuovo)
        f_.txt(20)->setText(QString::number(f_.impostazioni.miAnnoCorr));
    return 0;
}

QVariant SalvaTestata::rifiutaSu(
    QVariant &pvRit, QVariantList &pvArray, const QString &colonna, const QString &stato)
{
    if (!stato.isEmpty())
        f_.MostraInBarraStato(stato);
    pvRit = colonna;
    while (pvArray.size() < 2)
        pvArray.append(QVariant());
    pvArray[1] = colonna;
    return 1;
}

QVariant SalvaTestata::controlloRecord(QVariant &pvRit, QVariantList &pvArray)
{
    if (pvArray.value(0).toInt() == 1 || modo() == 0)
        return 0;
    if (modo() != 2 && f_.ogComPag->CampiCambiati(-1).isEmpty())
        return 0;
    Contesto &ctx = gContesto();
    SinkMessaggi &msg = MessaggiProgramma();

    QString rifiuto;
    if (const int campo = CampoRifiutatoTestata(f_, rifiuto); campo >= 0) {
        MostraMessaggio(msg, rifiuto);
        f_.MostraInBarraStato(rifiuto);
        f_.txt(campo)->setFocus();
        pvRit = 1;
        return 1;
    }

    QString colonna;
    if (!ControllaLimitiTestata(msg, LimitiMostrati(), colonna))
        return rifiutaSu(pvRit, pvArray, colonna);

    if (!ConfermaAnnoRegistrazione(ctx, msg, f_.impostazioni.mbSegnAnnoPrec, ggUtil().CIntero(testo(20)),
            dataDa(testo(30)).isValid() ? dataDa(testo(30)) : DataVuota)) {
        f_.txt(30)->setFocus();
        pvRit = 1;
        return 1;
    }

    ControparteTestata c;
    c.modo = modo();
    c.tipoDett = f_.causale.msTipoDett;
    c.tipoContoCF = f_.causale.miTipoContoCF;
    c.contoMancante = Vuoto(testo(150)) || InErrore(f_.txt(150));
    c.blackListErrato = InErrore(f_.txt(300));
    c.partitaIva = f_.lab(152)->text();
    c.stato = msStato;
    c.siValuta = msSiValuta;
    c.inValuta = testo(60);
    c.moneta = testo(200);
    c.monetaDitta = ctx.gsMonetaDitta;
    QString stato;
    if (!ControllaControparte(msg, c, stato))
        return rifiutaSu(pvRit, pvArray, QStringLiteral("Causale"), stato);
    if (modo() >= 2 && f_.causale.mbIntraCee && f_.causale.mbRevCharge)
        return rifiutaSu(pvRit, pvArray, QStringLiteral("Causale"), TestoCausaleIntraRevCharge(testo(40)));

    TestataDaControllare t;
    t.tipoArcPn = f_.osTipoArcPn;
    t.tipoReg = f_.causale.msTipoReg;
    t.tipoCausale = f_.causale.msTipoCausale;
    t.trasportatori = f_.causale.msTrasportatori;
    t.accProtInf = f_.impostazioni.msAccProtInf;
    t.modo = modo();
    t.numReg = testo(10);
    t.anno = testo(20);
    t.dataReg = testo(30);
    t.causale = testo(40);
    t.dataProt = testo(90);
    t.preDoc = testo(110);
    t.numDoc = testo(120);
    t.dataDoc = testo(130);
    t.contoCF = testo(150);
    int16_t annoEse = 0;
    QString statoDate;
    if (!ContrDateVal(ctx, msg, t, colonna, true, annoEse, &statoDate))
        return rifiutaSu(pvRit, pvArray, colonna, statoDate);
    bool numeroDoppio = false;
    colonna.clear();
    const bool accettato = ContrAcqDocDoppio(ctx, msg, t, colonna, numeroDoppio);
    // The warning stays whatever the operator answered.
    if (numeroDoppio) {
        f_.lab(120)->setText(QStringLiteral("Numero doppio"));
        f_.lab(120)->show();
    }
    if (!accettato)
        return rifiutaSu(pvRit, pvArray, colonna);
    return 0;
}

LimitiTestata SalvaTestata::LimitiMostrati() const
{
    const auto campo = [this](int indice, const char *colonna, const char *nome) {
        return LimitiTestata::Campo { QString::fromLatin1(colonna), QString::fromUtf8(nome), testo(indice) };
    };
    LimitiTestata l;
    l.numReg = campo(10, "NumReg", "Numero Movimento");
    l.numProt = campo(80, "NumProt", "Numero Protocollo");
    l.dataReg = campo(30, "DataReg", "Data Registrazione");
    l.dataProt = campo(90, "DataProt", "Data Protocollo");
    l.altreDate = { campo(130, "DataDoc", "Data Documento"), campo(270, "DataScad", "Data Scadenza"),
        campo(350, "DataIncasso", "Data Incasso"), campo(1450, "DataDocOrig", "Data Documento Riferimento"),
        campo(182, "FEDataRicSdi", "Data Ricezione SDI") };
    l.numeraAlSalvataggio = modo() == 2 && !UgualeTesto(f_.osTipoArcPn, "A") && !f_.impostazioni.mbNumRegImm;
    l.obbProtocollo = UgualeTesto(f_.causale.msObbProtocollo.trimmed(), "S");
    return l;
}

QVariant SalvaTestata::controlloDati(QVariant &pvRit)
{
    DocumentiTestata d;
    d.modo = modo();
    d.tipoDett = f_.causale.msTipoDett;
    d.obbProtocollo = f_.causale.msObbProtocollo;
    d.obbDocumento = f_.causale.msObbDocumento;
    d.regInsoluto = f_.causale.msRegInsoluto;
    d.tipoArc = f_.osTipoArcPn;
    d.tipoCausale = f_.causale.msTipoCausale;
    if (!f_.osFilePNScad.trimmed().isEmpty())
        d.tabellaScadenze = f_.osFilePNScad;
    d.anno = ggUtil().CIntero(testo(20));
    d.numReg = ggUtil().CLungo(testo(10));
    d.attuali = ValoriMostrati();
    d.base = oBase;
    if (ControllaDocumentiTestata(gContesto(), MessaggiProgramma(), d))
        return 0;
    pvRit = 1;
    return 1;
}

QVariant SalvaTestata::confronta()
{
    oCambi = ConfrontaTestata(MessaggiProgramma(), oBase, ValoriMostrati(), f_.causale.msTipoDett);
    return 0;
}

QVariant SalvaTestata::primaSalva(QVariant &pvRit)
{
    const auto rifiuta = [&pvRit]() {
        pvRit = 1;
        return QVariant(1);
    };
    Contesto &ctx = gContesto();
    SinkMessaggi &msg = MessaggiProgramma();
    numerataQui_ = false;
    bloccoQui_ = false;
    bloccoNuovo_ = false;
    miAttese = 0;

    // 1. The print states of the stored row against those shown.
    if (modo() == 1) {
        GestRecDat &rec = f_.ogComPag->RecDatPagina();
        const QString chiave = f_.ogComPag->ChiaveRecDatPagina();
        if (!ContrStato(msg, rec.LeggiCampo(chiave, QStringLiteral("StatoGio")).toString(),
                rec.LeggiCampo(chiave, QStringLiteral("StatoIva")).toString(), testo(250), testo(260),
                [this]() { f_.AnnullaIns(); }))
            return rifiuta();
    }

    // 2-3. The invoice a variation note refers to.
    if (UgualeTesto(f_.causale.msNotaVar.trimmed(), "S")) {
        if (UgualeTesto(f_.impostazioni.msNotaVarDataObblig.trimmed(), "S")
            && RiferimentoNotaMancante(testo(1430), testo(1440), testo(1450))) {
            frmMsgCom::msgCom(QStringLiteral("Fattura di riferimento obbligatoria nelle note di variazione"));
            return rifiuta();
        }
        if (UgualeTesto(f_.impostazioni.msNotaVarVerEsiste.trimmed(), "S")) {
            QString gruppo, mastro, conto;
            DividiConto(testo(150), gruppo, mastro, conto);
            if (!VerifDocDoppio(ctx, testo(1430), testo(1440), testo(1450), gruppo, mastro, conto)
                // Only "&Ok" confirms: a busy message window is no consent.
                && frmMsgCom::msgCom(QStringLiteral("Il documento di origine non è stato trovato in prima "
                                                    "nota. Si confermano i dati?"),
                       QStringLiteral("&Ok"), QStringLiteral("&Annulla"), std::nullopt, std::nullopt, 80,
                       false, 600, std::nullopt, 2)
                    != 1)
                return rifiuta();
        }
    }

    // The lock of a changed exchange rate, before the unit of work, so that it is seen by other
    // users at once and outlives a rolled-back save only as long as this save lasts.
    if (modo() == 1) {
        f_.miAggTest = CambiatoMov(oBase, ValoriMostrati());
        if (f_.miAggTest == 2) {
            Clessidra(true);
            bool nuovo = true;
            QString utente, gestione = QStringLiteral("C"), varie, statoLetto;
            const int16_t esito
                = BloccaRecord(QStringLiteral("8"), f_.osTipoGestMovPN, ggUtil().CIntero(testo(20)),
                    ggUtil().CLungo(testo(10)), nuovo, true, f_.msRecLock, QStringLiteral("Il movimento"),
                    utente, gestione, varie, false, QString(), 0, 0, 0, statoLetto);
            Clessidra(false);
            if (esito > 0) {
                f_.miAggTest = 0;
                return rifiuta();
            }
            bloccoQui_ = true;
        }
    }

    // 5-6. The unit of work, then the protocol number drawn and written back inside it. Its
    // notices wait until it is over.
    avvisi_ = std::make_unique<AvvisiDopoUnita>(msg);
    try {
        try {
            // A busy file is waited for by the unit of work itself.
            trans_ = std::make_unique<Transazione>(ctx.Db(), ctx.gsConnessione);
        } catch (const ErroreVb &e) {
            if (e.numero != errori::TabellaInUso)
                throw;
            avvisa(TestoArchivioInUso);
            fineSalva(false);
            return rifiuta();
        }
        // 4. The number of a new entry, drawn once the unit of work has begun: on a file no other
        // save can take it meanwhile; on a server a number taken meanwhile is answered by the
        // retry of the write.
        if (!UgualeTesto(f_.osTipoArcPn, "A") && testo(10).trimmed() == QLatin1String("0")
            && !f_.impostazioni.mbNumRegImm) {
            RicUltNum();
            numerataQui_ = true;
        }
        ProtocolloTestata p;
        p.anno = ggUtil().CIntero(testo(20));
        p.numReg = ggUtil().CLungo(testo(10));
        p.dataReg = dataDa(testo(30));
        p.causale = testo(40);
        p.pref = testo(70);
        p.numProt = testo(80);
        p.dataProt = dataDa(testo(90));
        p.preDoc = testo(110);
        p.numDoc = testo(120);
        p.dataDoc = dataDa(testo(130));
        p.tipoCausale = f_.causale.msTipoCausale;
        p.tipoReg = f_.causale.msTipoReg;
        p.segnoPrinc = f_.causale.msSegnoPrinc;
        p.obbProtocollo = f_.causale.msObbProtocollo;
        p.regimeMargine = f_.causale.msRegimeMargine;
        p.tipoDett = f_.causale.msTipoDett;
        p.numAutom = f_.impostazioni.msNumAutom;
        p.ncAcqNonSepar = f_.impostazioni.mbNcAcqNonSepar;
        p.ivaCassaAttiva = f_.impostazioni.msIvaCassaAttiva;
        p.inserimento = modo() == 2;
        p.tipoArchivio = f_.osTipoArcPn;
        p.tabellaTestata = f_.osFilePNTest;
        p.docModif = f_.numeri.mbDocModif;
        p.numProtModif = f_.numeri.mbNumProtModif;
        // A shown entry keeps the protocol it was read with, even one another entry shares.
        p.controllaDoppio = modo() != 1
            || oBase.preProt.trimmed().compare(p.pref.trimmed(), Qt::CaseInsensitive) != 0
            || ggUtil().CLungo(oBase.numProt) != ggUtil().CLungo(p.numProt);
        const QString numPrima = p.numProt;
        // A numbering that fails refuses the save: no entry is written with a number the
        // numerator does not hold.
        if (!AggNumProt(ctx, *avvisi_, p)) {
            fineSalva(false);
            if (!p.rifiuto.isEmpty()) {
                MostraMessaggio(msg, p.rifiuto);
                f_.txt(80)->setFocus();
            }
            return rifiuta();
        }
        f_.numeri.mbModNumProt = p.modNumProt;
        if (p.numProt != numPrima) {
            f_.txt(80)->setText(p.numProt);
            f_.txt(110)->setText(p.preDoc);
            f_.txt(120)->setText(p.numDoc);
            if (p.dataDoc.isValid() && p.dataDoc != DataVuota)
                f_.txt(130)->setText(p.dataDoc.toString(QStringLiteral("dd/MM/yyyy")));
        }
        if (!p.messaggio.isEmpty())
            f_.MostraInBarraStato(p.messaggio);
    } catch (...) {
        fineSalva(false);
        throw;
    }
    // 7.
    f_.ogComPag->ImpostaNumerazione(false);
    return 0;
}

QVariant SalvaTestata::dopoScriviRiga(QVariant &pvRit, QVariantList &pvArray)
{
    // A row held by another user's unit of work: the same number again after a pause, which
    // counts as no attempt.
    if (pvArray.value(2).toInt() == errori::TabellaInUso && modo() == 2) {
        if (!AttesaInUso(miAttese++)) {
            pvRit = 2;
            avvisa(TestoArchivioInUso);
            return 0;
        }
        pvRit = 4;
        return 0;
    }
    if (!chiaveDuplicata(pvArray.value(2)) || modo() != 2)
        return 0;
    if (miTentativi >= MassimoTentativi) {
        pvRit = 2;
        avvisa(QStringLiteral("Impossibile inserire i dati"));
        return 0;
    }
    ++miTentativi;
    // The next number, or the next free one when other users took more meanwhile: read inside
    // the unit of work, it sees what they committed, so that ten attempts are never spent on
    // numbers already known to be taken.
    const int32_t libero = NumeroRegistrazioneSuccessivo(
        gContesto(), messaggiUnita(), ggUtil().CIntero(testo(20)), f_.osFilePNTest, f_.impostazioni.msAzzera);
    f_.txt(10)->setText(QString::number(std::max(ggUtil().CLungo(testo(10)) + 1, libero)));
    pvRit = 4;
    return 0;
}

bool SalvaTestata::aggiornaDopoScrittura()
{
    const Contesto &ctx = gContesto();
    SinkMessaggi &msg = messaggiUnita();
    const MovimentoDaAggiornare mov = movimento();
    const ValoriTestata attuali = ValoriMostrati();
    using Passo = std::function<bool(
        const MovimentoDaAggiornare &, const ValoriTestata &, const ValoriTestata &, bool, bool &)>;
    const auto passo = [&](const Passo &proprio, auto motore, bool &segno) {
        const bool fatto = proprio ? proprio(mov, oBase, attuali, segno, pbModifDett)
                                   : motore(ctx, msg, mov, oBase, attuali, segno, pbModifDett);
        if (!fatto)
            segno = false;
        return fatto;
    };
    if (!passo(oPassi.VerAggCambioProt, &VerAggCambioProt, oCambi.mbAggCambioProt)
        || !passo(oPassi.VerAggCambioDoc, &VerAggCambioDoc, oCambi.mbAggCambioDoc)
        || !passo(oPassi.VerAggCambioCDC, &VerAggCambioCDC, oCambi.mbAggCambioCDC))
        return false;
    const bool blackList = oPassi.VerAggCambioBlackList
        ? oPassi.VerAggCambioBlackList(mov, attuali, oCambi.mbAggCambioBlackList, pbModifDett)
        : VerAggCambioBlackList(ctx, msg, mov, attuali, oCambi.mbAggCambioBlackList, pbModifDett);
    if (!blackList) {
        oCambi.mbAggCambioBlackList = false;
        return false;
    }
    if (oCambi.miAggScad > 0 || oCambi.mbAggCambioProt || oCambi.mbAggCambioDoc) {
        bool fatto = false;
        if (oPassi.AggScadenze) {
            fatto = oPassi.AggScadenze();
        } else {
            ScadenzeTestata s;
            s.tipoArc = f_.osTipoArcPn;
            s.tipoCausale = f_.causale.msTipoCausale;
            s.obbCondPag = f_.causale.msObbCondPag;
            s.fattCreaScad = f_.impostazioni.msFattCreaScad;
            s.aggScad = oCambi.miAggScad;
            s.tabellaTes = f_.osFilePNTest;
            s.tabellaDett = f_.osFilePNDet;
            if (!f_.osFilePNScad.trimmed().isEmpty())
                s.tabellaScadenze = f_.osFilePNScad;
            s.anno = mov.anno;
            s.numReg = mov.numReg;
            s.attuali = attuali;
            fatto = AggScadenzeTestata(ctx, msg, s);
        }
        if (!fatto) {
            oCambi.miAggScad = 0;
            oCambi.mbAggCambioProt = false;
            oCambi.mbAggCambioDoc = false;
            return false;
        }
    }
    return true;
}

SinkMessaggi &SalvaTestata::messaggiUnita()
{
    return avvisi_ ? static_cast<SinkMessaggi &>(*avvisi_) : MessaggiProgramma();
}

void SalvaTestata::avvisa(const QString &testo)
{
    MostraMessaggio(messaggiUnita(), testo);
}

bool SalvaTestata::bloccaNuovo()
{
    bool nuovo = true;
    QString utente, gestione = QStringLiteral("C"), varie, statoLetto;
    const int16_t anno = ggUtil().CIntero(testo(20));
    const int32_t numReg = ggUtil().CLungo(testo(10));
    const int16_t esito = BloccaRecord(QStringLiteral("0"), f_.osTipoGestMovPN, anno, numReg, nuovo, false,
        f_.msRecLock, QStringLiteral("la Registrazione"), utente, gestione, varie, false, QString(), 0, 0, 0,
        statoLetto);
    if (esito == esitoblocco::Fatto) {
        bloccoNuovo_ = true;
        return true;
    }
    // A lock left on a number no entry holds: the administrator must release it first.
    QString testoRifiuto
        = QStringLiteral("La Registrazione (anno: %1 - Num.: %2) è in uso").arg(anno).arg(numReg);
    if (!utente.isEmpty())
        testoRifiuto += QStringLiteral(" da:\r\n") + utente
            + QStringLiteral("\r\nImpossibile effettuare variazioni"
                             "\r\nSe nessuno lo sta usando sbloccare "
                             "con l'utility: \r\nGestione ")
            + DescrizioneGestione(gestione);
    avvisa(testoRifiuto);
    // The handle stands on the other holder's row, which is not this window's to release.
    QString altro = f_.msRecLock;
    f_.msRecLock.clear();
    ggComLock().SbloccaRecord(altro, true);
    return false;
}

void SalvaTestata::centroDiCostoInLavoro()
{
    const MovimentoDaAggiornare mov = movimento();
    std::optional<CentroDiCostoInLavoro> &c = f_.dettaglio.mCentroDiCostoInLavoro;
    // Saved twice before its hand-over, the lines still carry the first one.
    const QString da = c && c->anno == mov.anno && c->numReg == mov.numReg ? c->da : oBase.centroDiCosto;
    c = CentroDiCostoInLavoro { f_.osFilePNDetApp, mov.anno, mov.numReg, da, testo(220) };
}

void SalvaTestata::fineSalva(bool confermata)
{
    // A commit that fails is a save that failed, told by the component.
    std::exception_ptr errore;
    if (trans_ && confermata) {
        try {
            trans_->conferma();
        } catch (const ErroreVb &e) {
            // A new entry whose commit lost its answer may stand in the books: the header finds
            // out and takes it back, with the number it was written under.
            if (modo() == 2 && EsitoConfermaIncerto(e))
                f_.dettaglio.mNuovaScritta = MovimentoMostrato(f_);
            errore = std::current_exception();
            confermata = false;
        } catch (...) {
            errore = std::current_exception();
            confermata = false;
        }
    }
    trans_.reset();
    if (!confermata) {
        // Nothing of a failed save stays behind: the lock it took, the rate it was to apply, the
        // number it drew (the next save draws it afresh).
        if (bloccoQui_ || bloccoNuovo_) {
            SbloccaRecord(f_.msRecLock, true);
            bloccoQui_ = false;
            bloccoNuovo_ = false;
        }
        f_.miAggTest = 0;
        if (numerataQui_) {
            f_.txt(10)->setText(QStringLiteral("0"));
            numerataQui_ = false;
        }
    }
    // The notices of the unit of work, now that it is over.
    if (avvisi_) {
        std::unique_ptr<AvvisiDopoUnita> avvisi = std::move(avvisi_);
        avvisi->Rilascia();
    }
    if (errore)
        std::rethrow_exception(errore);
}

QVariant SalvaTestata::dopoSalva(QVariant &pvRit, QVariantList &pvArray)
{
    if (!ggUtil().Vuoto(pvRit))
        f_.mbInComando = false;
    const bool scritta = ggUtil().Vuoto(pvRit) && pvArray.value(0).toBool();
    bool apriScadenziario = false;
    bool fatto = false;
    pbModifDett = false;
    int16_t tentativi = 0;
    if (modo() == 1) {
        if (scritta && aggiornaDopoScrittura()) {
            apriScadenziario = (oCambi.miAggScad == 2 || oCambi.mbAggCambioDoc) && oCambi.miAggScad != 1;
            const bool centro = oCambi.mbAggCambioCDC;
            oCambi = CambiTestata {};
            fineSalva(true);
            fatto = true;
            if (centro)
                centroDiCostoInLavoro();
        } else {
            fineSalva(false);
        }
        const int32_t esito = f_.ogComPag->EsitoScrittura(tentativi);
        f_.ogComPag->ImpostaNumerazione(true);
        if (esito < 0) {
            pvRit = f_.ogComPag->RispostaErrore(esito, 0);
            return 0;
        }
        if (fatto) {
            SalDatiBase(false);
            if (pbModifDett)
                MostraDettDopoSalva(f_);
        }
    } else {
        // A new entry is committed with its lock (step "0"), which the hand-over to the lines
        // carries on: no moment leaves the header without its lock.
        if (!scritta || (modo() == 2 && !bloccaNuovo())) {
            fineSalva(false);
        } else {
            fineSalva(true);
            f_.dettaglio.mNuovaScritta = MovimentoMostrato(f_);
            f_.ogComPag->ImpostaTestoMessaggio(QString());
            const int32_t scritti = f_.ogComPag->ScriviDati(f_.ogComPag->TestoMessaggio());
            // Committed and not read back: a row the table does not hold is a failed write; a
            // reading that failed (a link lost just then) is none, and the page's own reading,
            // next, shows the entry saved or, failing too, leaves it for the header to take back.
            if (scritti == -errori::NessunRecordCorrente) {
                pvRit = f_.ogComPag->RispostaErrore(scritti, 0);
                return 0;
            }
            const int32_t esito = f_.ogComPag->EsitoScrittura(tentativi);
            f_.ogComPag->ImpostaNumerazione(true);
            if (esito < 0) {
                pvRit = f_.ogComPag->RispostaErrore(esito, 0);
                return 0;
            }
        }
        SalDatiBase(true);
    }
    numerataQui_ = false;
    if (UgualeTesto(f_.causale.msObbCondPag.trimmed(), "S") && apriScadenziario)
        f_.GestScadenziario();
    return 0;
}

} // namespace pn
