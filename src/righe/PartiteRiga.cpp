/*
 * Lets the operator pick an open item for the current line and copies it into the line's fields.
 * ListaPartite checks the line, has the list composed, opens it in mgRsPartite and shows a child
 * window on those rows; DopoListaPartite reads the chosen row back, then releases everything.
 * Between the two calls the context, fields, settings and scratch tag stay in members, and
 * oiInDett holds 1 so that a second request is refused.
 */
#include "righe/PartiteRiga.h"

#include "common/FrmListaPartite.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "kit/ui/FinestraFiglia.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/host/MenuClient.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/RiferimentoDocumento.h"
#include "platform/util/Utilita.h"
#include "scadenze/PartiteAperte.h"

namespace pn {

namespace {

QString testo(const QLineEdit *t)
{
    // A field that was not supplied, or has since been destroyed, reads as empty text.
    return t ? t->text() : QString();
}

// A document field counts when it holds something and is not marked in error.
bool dato(const QLineEdit *t, int16_t tipo = tiposql::Testo)
{
    return t && !ggUtil().Vuoto(t->text(), tipo) && !InErrore(t);
}

// Number, "/" and prefix, five blanks, date: a reference as the open-item list shows it.
QString riferimento(const QLineEdit *prefisso, const QLineEdit *numero, const QLineEdit *data)
{
    return TestoRiferimento(testo(prefisso), testo(numero), testo(data), OrdineRiferimento::NumeroPrima);
}

} // namespace

void ApriModelloPartite(ModelloLista &modello, const Contesto &ctx, const ComposizioneLista &lista)
{
    modello.ImpostaColonneChiave(ChiaviListaPartite());
    for (const auto &[colonna, tipo] : TipiOrdineListaPartite())
        modello.ImpostaTipoOrdine(colonna, tipo);
    modello.Apri(ctx.Db(), ctx.gsConnessione, lista);
}

PartiteRiga::PartiteRiga() = default;

PartiteRiga::~PartiteRiga() = default;

void PartiteRiga::LeggiImpostazioni(const Contesto &ctx)
{
    // Without a menu client the settings keep the values they had, at first an empty msNoUsaPreDoc
    // and no copying of the description.
    if (!ctx.ggMenuClient)
        return;
    msNoUsaPreDoc = LeggiPersonal(ctx, QStringLiteral("VPartite"), QStringLiteral("NoUsaPreDoc"), QString());
    mbCopiaDescrAgg
        = LeggiPersonal(ctx, QStringLiteral("VPartite"), QStringLiteral("CopiaDescrAgg"), QStringLiteral("N"))
              .trimmed()
              .compare(QStringLiteral("S"), Qt::CaseInsensitive)
        == 0;
}

QString PartiteRiga::Etichetta(
    const Contesto &ctx, const QString &finestra, const ImpostazioniPartite &imp) const
{
    // The menu user wins over the context's user. The last part of the tag joins window name and
    // archive type: window X with type " n " gives XN.
    const QString utente = imp.terminaleMenu.trimmed().isEmpty() ? ctx.gsUtente : imp.terminaleMenu;
    QString terminale = ctx.gsTerminale;
    if (terminale.isEmpty() && ctx.ggMenuClient)
        terminale = ctx.Host().NomeTerminale();
    return EtichettaPartite(utente, terminale, finestra + imp.tipoArcPn.trimmed().toUpper());
}

void PartiteRiga::ListaPartite(const Contesto &ctx, SinkMessaggi &msg, Finestra &editor, int16_t &oiInDett,
    const CampiPartiteRiga &campi, const TestataRiga &testata, const ImpostazioniPartite &imp,
    std::function<void()> dopo)
{
    const QString tipo = testo(campi.tipoConto).trimmed();
    // Only customer and supplier lines get a list; archive type F is excluded, and a positive
    // oiInDett means another child window is open.
    if ((tipo != u"3" && tipo != u"2")
        || imp.tipoArcPn.trimmed().compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0 || oiInDett > 0)
        return;
    const Utilita &u = ggUtil();
    // Kept for DopoListaPartite, which runs when the list unloads: ctx is held by address and must
    // outlive the list, while the guarded field pointers turn null if a field is destroyed.
    ctx_ = &ctx;
    campi_ = campi;
    imp_ = imp;
    etichetta_ = Etichetta(ctx, editor.Nome(), imp);
    try {
        RichiestaPartite r;
        r.testata = imp.filePNTest;
        r.righe = imp.filePNDet;
        r.dettTmp = imp.dettTmp;
        r.etichetta = etichetta_;
        // Any non-empty text switches this on, N included; CopiaDescrAgg instead needs S.
        r.senzaPrefisso = !msNoUsaPreDoc.isEmpty();
        if (imp.usaMoneta)
            r.moneta = imp.moneta.trimmed().isEmpty() ? ctx.gsMonetaDitta : imp.moneta;
        r.riga.tipoPartita = tipo;
        DividiConto(u.CodiceDaCampo(testo(campi.conto), QStringLiteral("Conto")), r.riga.gruppo,
            r.riga.mastro, r.riga.conto);
        // A document field that is blank or marked in error is left out of the request, though
        // osDoc below still receives its text.
        if (dato(campi.preDoc))
            r.riga.preDoc = testo(campi.preDoc);
        if (dato(campi.numDoc))
            r.riga.numDoc = testo(campi.numDoc);
        if (dato(campi.dataDoc, tiposql::Data))
            r.riga.dataDoc = u.CData(testo(campi.dataDoc));

        const std::optional<ComposizioneLista> lista = ApriListaPartite(ctx, msg, r);
        if (!lista)
            return;
        ApriModelloPartite(mgRsPartite, ctx, *lista);

        mfrmListaPartite = std::make_unique<FrmListaPartite>(ctx);
        FrmListaPartite &l = *mfrmListaPartite;
        l.osNumReg = testata.numReg;
        l.osDataReg = testata.dataReg;
        l.osCausale = testata.causale;
        l.osLabCausale = testata.labCausale;
        l.osProt = riferimento(campi.preProt, campi.numProt, campi.dataProt);
        l.osDoc = riferimento(campi.preDoc, campi.numDoc, campi.dataDoc);
        l.osMoneta = imp.moneta.trimmed().isEmpty() ? ctx.gsMonetaDitta : imp.moneta;
        l.osImportoMon = testo(campi.importoMon);
        l.osImporto = testo(campi.importo);
        l.osNumDecMon = imp.formatoMon;
        // The window works on the member's rows by address, so this object must outlive it.
        l.ogRighe = &mgRsPartite;
        l.osKeySec = editor.osKeySec;
        oiInDett = 1;
        l.Carica();
        l.Mostra();
        ApriFinestraFiglia(l, editor, std::move(dopo));
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        // The window goes before the rows it points to are closed, and it is unloaded only if it
        // had been loaded.
        if (mfrmListaPartite) {
            if (mfrmListaPartite->Caricata())
                mfrmListaPartite->Scarica();
            mfrmListaPartite.reset();
        }
        mgRsPartite.Chiudi();
        editor.setEnabled(true);
        oiInDett = -1;
    }
}

void PartiteRiga::DopoListaPartite(Finestra &editor, int16_t &oiInDett)
{
    // Shared by the normal end and the failure path, so both enable the editor and free oiInDett.
    const auto rilascia = [&] {
        editor.setEnabled(true);
        editor.show();
        // The list is still unloading: it goes once its unload is over.
        if (FrmListaPartite *l = mfrmListaPartite.release())
            l->deleteLater();
        // The grid lets go of the rows first.
        mgRsPartite.Chiudi();
        // The tag is the one built when the list was opened, so the deletion matches the rows
        // staged for it.
        if (imp_.dettTmp && ctx_)
            CancellaDatiPart(*ctx_, etichetta_);
        oiInDett = -1;
    };
    try {
        // The choice is read before rilascia, which gives up the window and closes the rows. With
        // no list riga is -1; a row equal to rowCount, such as 5 of 5, is refused too.
        const int riga = mfrmListaPartite ? mfrmListaPartite->RigaScelta() : -1;
        const bool scelta
            = mfrmListaPartite && mfrmListaPartite->obConferma && riga >= 0 && riga < mgRsPartite.rowCount();
        if (scelta && ctx_) {
            const Utilita &u = ggUtil();
            MonetaRiga m;
            m.moneta = imp_.moneta;
            m.cambio = u.Vuoto(testo(campi_.cambio)) ? imp_.cambio : testo(campi_.cambio);
            m.operatore = imp_.monOper;
            m.decimali = imp_.numDecMon;
            const PartitaScelta s = LeggiPartitaScelta(*ctx_, CampiRigaLista(mgRsPartite, riga), m);
            if (campi_.preDoc)
                campi_.preDoc->setText(s.preDoc);
            if (campi_.numDoc)
                campi_.numDoc->setText(s.numDoc);
            if (campi_.dataDoc)
                campi_.dataDoc->setText(s.dataDoc);
            if (mbCopiaDescrAgg && campi_.descrAgg)
                campi_.descrAgg->setText(s.descrAgg);
            if (campi_.importoMon) {
                const QString prima = campi_.importoMon->text();
                campi_.importoMon->setText(u.FormatoNumero(s.importo.toDouble(), imp_.numDecMon));
                // The texts are compared after formatting, so choosing an item with the amount
                // already shown does not run the changed-amount handling; the VAT check below does
                // not depend on it.
                if (prima.compare(campi_.importoMon->text(), Qt::CaseInsensitive) != 0
                    && campi_.importoCambiato)
                    campi_.importoCambiato();
            }
            if (campi_.ivaPerCassa)
                campi_.ivaPerCassa();
        }
    } catch (...) {
        rilascia();
        throw;
    }
    rilascia();
}

} // namespace pn
