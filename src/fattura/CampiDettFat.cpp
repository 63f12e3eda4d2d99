// The fields of the invoice editor's current line: what a field does when it takes the focus,
// when a function key is released in it and when it is left changed, and the line's arithmetic
// read from and written into its amount fields.

#include "fattura/frmPNDettFat.h"

#include "common/Decodifica.h"
#include "common/GestioneTasti.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "contesto/Contesto.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/TestoControlli.h"
#include "platform/util/Utilita.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>

namespace pn {

namespace {

// What a field that was in error when entered remembers, so that leaving it always checks it.
const QString TestoInErrore = QStringLiteral("~ç§@*+");

bool CampoImporto(int indice)
{
    return indice == 40 || indice == 50 || indice == 90 || indice == 100;
}

// Runs an action whenever the watched control takes the focus.
class AlFuoco : public QObject
{
public:
    AlFuoco(QObject *padre, std::function<void()> azione)
        : QObject(padre)
        , azione_(std::move(azione))
    { }
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusIn)
            azione_();
        return QObject::eventFilter(oggetto, evento);
    }

private:
    std::function<void()> azione_;
};

} // namespace

void frmPNDettFat::collegaCampi()
{
    // A look-up that fails as a field is entered or left (a lost server, a busy file) is shown,
    // and the field stays as it is.
    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(i); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(i); }); };
    txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { txt_KeyUp(i, k, s); };
    ComHlp.Click = [this](int i) { ApriHelpCampo(*this, static_cast<int16_t>(i), tasti::F2); };
    connect(comScad, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { comScad_Click(); }); });
    // The row counter never keeps the focus: it passes it one control on.
    txtRiga->installEventFilter(new AlFuoco(txtRiga, [this] {
        QTimer::singleShot(0, this, [this] {
            if (txtRiga && txtRiga->hasFocus())
                GestioneTasti::SpostaFuoco(*this, 1);
        });
    }));
}

// --- focus ---------------------------------------------------------------------------------------

void frmPNDettFat::txt_GotFocus(int Index)
{
    QLineEdit *campo = txt(Index);
    if (!campo)
        return;
    if (Index == 20)
        campo->setText(ggUtil().CodiceDaCampo(campo->text(), QStringLiteral("Conto")));
    if (Index == 50 || Index == 100)
        MessaggioStato(QStringLiteral("F2=ricalcola imposta"));
    else if (Index == 40 || Index == 90)
        MessaggioStato(QStringLiteral("F6=esce senza ricalcolare Iva"));
    masValPrec[Index] = InErrore(campo) ? TestoInErrore : campo->text();
    // The field's own text: entered again while the window waits for the keyboard, it has none.
    SelezionaTutto(campo);
    ColoreFuoco(ctx_, campo, false);
}

void frmPNDettFat::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt(Index);
    if (!campo || mbInChiusura || !ogLinPag)
        return;
    ColorePerdeFuoco(ctx_, campo, false);
    staMessaggi->clearMessage();
    const bool invariato = Index == 20
        ? ContoInvariato(campo->text(), masValPrec.value(Index))
        : campo->text().compare(masValPrec.value(Index), Qt::CaseInsensitive) == 0;
    if (!invariato) {
        campoCambiato(Index);
        miNoRicalcIva = 0;
        return;
    }
    if (Index == 20)
        campo->setText(ggUtil().FormattaCodice(campo->text(), QStringLiteral("Conto")));
    else if (CampoImporto(Index))
        riformatta(Index);
    // F6 holds for the one leaving it was pressed for, changed or not: a later change of the
    // taxable amount recomputes the tax.
    if (Index == 40)
        miNoRicalcIva = 0;
}

// The amount field shows its own text again in the field's format, unless the save would refuse it.
void frmPNDettFat::riformatta(int Index)
{
    LinPag().RiformattaCampo(masCampi.value(Index));
}

bool frmPNDettFat::controllaNumero(int Index)
{
    const QString messaggio = ControllaNumeroRiga(righe, masCampi.value(Index), txt(Index));
    if (!messaggio.isEmpty())
        MessaggioStato(messaggio);
    return messaggio.isEmpty();
}

void frmPNDettFat::campoCambiato(int Index)
{
    QLineEdit *campo = txt(Index);
    switch (Index) {
    case 20: {
        const bool trattino = TrattinoDigitato(campo);
        if (!trattino)
            pn::TogliErrore(campo, ctx_.glColoreSfondo);
        campo->setText(ggUtil().FormattaCodice(campo->text(), QStringLiteral("Conto")));
        MostraConto(true);
        // A dash typed stays shown in error after the look-up, whatever the look-up found.
        if (trattino) {
            pn::SegnaErrore(campo, ctx_.glColoreErrore);
            MessaggioStato(QStringLiteral("Non usare - nel campo conto"));
        }
        break;
    }
    case 30:
        MostraIva(true);
        break;
    case 40:
        if (!controllaNumero(40))
            return;
        riformatta(40);
        if (miNoRicalcIva != 1)
            CalcImposta(true);
        miNoRicalcIva = 0;
        CalcImpMonCor();
        if (campo->text().compare(masValPrec.value(40), Qt::CaseInsensitive) != 0)
            VerPlafond();
        break;
    case 50:
    case 100:
        if (InErrore(campo))
            return;
        if (!controllaNumero(Index))
            return;
        riformatta(Index);
        if (Index == 50) {
            CalcIndetrMon();
            CalcImpostaMonCor();
        }
        CalcIndetr();
        break;
    case 70:
        MostraCentroDiCosto(true);
        break;
    case 90:
        if (!controllaNumero(90))
            return;
        riformatta(90);
        if (campo->text().compare(masValPrec.value(90), Qt::CaseInsensitive) != 0)
            VerPlafond();
        break;
    case 112:
        MostraBeneUsato();
        break;
    default:
        break;
    }
}

// --- keys ----------------------------------------------------------------------------------------

void frmPNDettFat::txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift)
{
    const bool gestito = (KeyCode >= tasti::F2 && KeyCode <= tasti::F2 + 5 && Shift == 0)
        || KeyCode == tasti::F11 || KeyCode == tasti::F12;
    if (!gestito || !txt(Index))
        return;
    int16_t scelto = 0;
    switch (Index) {
    case 20:
        ApriHelp(QStringLiteral("Conto"), txt(20), lab(20), KeyCode, QStringLiteral("g0"), scelto);
        break;
    case 30:
        ApriHelp(QStringLiteral("Iva"), txt(30), lab(30), KeyCode, QVariant(), scelto,
            QStringLiteral("DescrizioneBreve"));
        break;
    case 70:
        ApriHelp(QStringLiteral("CentroDiCosto"), txt(70), lab(70), KeyCode, QVariant(), scelto);
        break;
    case 112:
        ApriHelp(QStringLiteral("BeniUsati:BeneUsato"), txt(112), lab(112), KeyCode, QVariant(), scelto,
            QStringLiteral(",DescLib1 as Chiuso"));
        break;
    case 40:
        if (KeyCode == tasti::F2 && mbIvaSosp) {
            ListaIvaSospDaPag();
        } else if (KeyCode == tasti::F2 + 4 && Shift == 0) {
            // Leaves the field as Enter would, after this key is done with.
            miNoRicalcIva = 1;
            QTimer::singleShot(0, this, [this] {
                if (txt(40)->hasFocus())
                    GestioneTasti::SpostaFuoco(*this, 1);
            });
        }
        break;
    case 50:
        if (KeyCode == tasti::F2)
            CalcImposta(true);
        break;
    case 100:
        if (KeyCode == tasti::F2)
            CalcImposta(false);
        break;
    default:
        break;
    }
}

// --- used goods ----------------------------------------------------------------------------------

void frmPNDettFat::MostraBeneUsato()
{
    // Outside the margin scheme a line carries no used-goods code.
    if (!ogLinPag || !LinPag().Ricalcola(QStringLiteral("BeneUsato"))) {
        lab(112)->clear();
        return;
    }
    DecodBeneUsato(QStringLiteral("BeniUsati"), QStringLiteral("BeneUsato"), txt(112), lab(112), false, false,
        tiposql::Testo, QStringLiteral("Descrizione"));
}

// --- the line's arithmetic -----------------------------------------------------------------------

CampiRigaIva frmPNDettFat::campiIva() const
{
    const Utilita &u = ggUtil();
    const auto importo = [&](const QString &testo) { return u.CValuta(testo, true); };
    const auto facoltativo = [&](const QString &testo) {
        return testo.trimmed().isEmpty() ? std::optional<Valuta>() : std::optional<Valuta>(importo(testo));
    };
    CampiRigaIva r;
    r.ImportoMon = importo(txt(40)->text());
    r.ImpostaMon = facoltativo(txt(50)->text());
    r.ImpostaIndetrMon = facoltativo(lab(80)->text());
    r.Importo = importo(txt(90)->text());
    r.Imposta = facoltativo(txt(100)->text());
    r.ImpostaIndetr = facoltativo(lab(110)->text());
    r.Forzatura = txt(105)->text();
    return r;
}

void frmPNDettFat::mostraCampiIva(const CampiRigaIva &riga)
{
    // Through the component, so that each field shows its amount in the field's own format; a
    // field whose amount stays is left as it is, so that a line nobody typed in stays untouched.
    // A blank field is not a field holding 0: a line without a VAT code has no tax at all.
    PaginaLinee &p = LinPag();
    const Utilita &u = ggUtil();
    const auto mostra = [&](int indice, const std::optional<Valuta> &v) {
        const QString colonna = masCampi.value(indice);
        const QString testo = p.TestoCampo(colonna);
        if (testo.trimmed().isEmpty() ? !v : v && u.CValuta(testo, true) == *v)
            return;
        p.ImpostaValoreCampo(colonna, v ? QVariant(v->toDouble()) : QVariant());
    };
    mostra(40, riga.ImportoMon);
    mostra(50, riga.ImpostaMon);
    mostra(80, riga.ImpostaIndetrMon);
    mostra(90, riga.Importo);
    mostra(100, riga.Imposta);
    mostra(110, riga.ImpostaIndetr);
    if (txt(105)->text() != riga.Forzatura) {
        txt(105)->setText(riga.Forzatura);
        AggNonText();
    }
}

void frmPNDettFat::CalcImposta(bool pbMoneta)
{
    CampiRigaIva r = campiIva();
    pn::CalcImposta(ctx_, movimentoIva(), mValori.codice(), r, pbMoneta);
    mostraCampiIva(r);
}

void frmPNDettFat::CalcImpMonCor()
{
    CampiRigaIva r = campiIva();
    pn::CalcImpMonCor(ctx_, movimentoIva(), r);
    mostraCampiIva(r);
}

void frmPNDettFat::CalcImpostaMonCor()
{
    CampiRigaIva r = campiIva();
    pn::CalcImpostaMonCor(ctx_, movimentoIva(), r);
    mostraCampiIva(r);
}

void frmPNDettFat::CalcIndetrMon()
{
    CampiRigaIva r = campiIva();
    pn::CalcIndetrMon(ctx_, movimentoIva(), mValori.codice(), r);
    mostraCampiIva(r);
}

void frmPNDettFat::CalcIndetr()
{
    CampiRigaIva r = campiIva();
    pn::CalcIndetr(ctx_, movimentoIva(), mValori.codice(), r);
    mostraCampiIva(r);
}

} // namespace pn
