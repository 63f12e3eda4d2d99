// The controls of the PDF and e-mail panel of the print-choice dialog, laid out once.

#include "kit/stampa/FrmSceltaStam.h"

#include "common/ProteggiEvento.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/ui/Nominato.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace pn {

// Builds the panel from numbered settings: the common ones here (1 to 5, 7, 13, 16, 22) and the
// rest through creaConfigurazione, so the first configuration and the common column together give
// each number from 1 to 22 one save box. SalvaCancIniPE walks those boxes by number, so a setting
// added here needs its box too. It must run before collegaPdfEmail, which connects the controls
// made here.
void FrmSceltaStam::creaPicPdfEmail()
{
    PicPdfEmail = Nominato(new QWidget(this), QStringLiteral("PicPdfEmail"));
    PicPdfEmail->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(PicPdfEmail);
    l->addWidget(new QLabel(Testo(testisceltastam::TitoloPdfEmail), PicPdfEmail));

    auto *corpo = new QHBoxLayout;
    auto *comuni = new QGridLayout;
    comuni->addWidget(new QLabel(QStringLiteral("Salvare"), PicPdfEmail), 0, 0);
    int riga = 1;
    // The box keeps the number of its setting, which fixes its place in the string of
    // SalvaCancIniPE: box 7 becomes the eighth character, after the leading "g" or "p". The row is
    // not advanced here, because the caller still has to fill its other columns.
    const auto salva = [&](int n, QGridLayout *g, int r, QWidget *genitore) {
        g->addWidget(ChePdfEmailSalva.Aggiungi(
                         n, Nominato(new QCheckBox(genitore), QStringLiteral("ChePdfEmailSalva"))),
            r, 0);
    };
    const auto casella = [&](int n, const char *didascalia) {
        salva(n, comuni, riga, PicPdfEmail);
        comuni->addWidget(
            ChePdfEmailVal.Aggiungi(
                n, Nominato(new QCheckBox(Testo(didascalia), PicPdfEmail), QStringLiteral("ChePdfEmailVal"))),
            riga++, 1, 1, 3);
    };
    // The search button shares the index of its field, so ComCerca_Click can reach the text to
    // fill with the index alone. The row moves on only at the end, since up to four cells lie on
    // it.
    const auto campo = [&](int n, int indice, const char *didascalia, bool cerca) {
        salva(n, comuni, riga, PicPdfEmail);
        comuni->addWidget(new QLabel(Testo(didascalia), PicPdfEmail), riga, 1);
        comuni->addWidget(
            txt.Aggiungi(indice, Nominato(new QLineEdit(PicPdfEmail), QStringLiteral("txt"))), riga, 2);
        if (cerca)
            comuni->addWidget(ComCerca.Aggiungi(indice,
                                  Nominato(new QPushButton(QStringLiteral("Cerca"), PicPdfEmail),
                                      QStringLiteral("ComCerca"))),
                riga, 3);
        ++riga;
    };
    casella(1, "Usa PdfCreator");
    casella(2, "Usa Pdf995");
    campo(3, 1003, "Percorso file per pdf", true);
    casella(4, "Apertura automatica file pdf dopo la stampa");

    salva(5, comuni, riga, PicPdfEmail);
    comuni->addWidget(new QLabel(QStringLiteral("Indir. Email a cui si invia"), PicPdfEmail), riga, 1);
    auto *destinatari = new QWidget(PicPdfEmail);
    // The three recipients lie on top of each other and share save box 5. MostraEmailToCor finds
    // this stack as the layout of the parent of field 1005, so the fields must stay direct
    // children of this widget.
    auto *pila = new QStackedLayout(destinatari);
    for (int i : { 1005, 1505, 1515 })
        pila->addWidget(txt.Aggiungi(i, Nominato(new QLineEdit(destinatari), QStringLiteral("txt"))));
    comuni->addWidget(destinatari, riga, 2);
    CboEmailToNum = Nominato(new QComboBox(PicPdfEmail), QStringLiteral("CboEmailToNum"));
    CboEmailToNum->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    comuni->addWidget(CboEmailToNum, riga++, 3);

    campo(7, 1007, "File di log email", true);
    casella(13, "Richiedere notifica email ricevuta ");
    casella(16, "Abilitare opzione richiesta invio email");
    // Box 22 exists only once: SalvaCancIniPE puts "X" at this place for the second and third
    // configurations and never asks for 122 or 222.
    salva(22, comuni, riga, PicPdfEmail);
    // The longest caption of the column goes on two lines where the screen is narrow.
    auto *attiva = new QLabel(QStringLiteral("Configurazione di invio email Attiva"), PicPdfEmail);
    attiva->setWordWrap(true);
    comuni->addWidget(attiva, riga, 1);
    CboEmailTipoNum = Nominato(new QComboBox(PicPdfEmail), QStringLiteral("CboEmailTipoNum"));
    // The position counts: entry index plus 1 becomes miEmailTipoCor, so "Scelta 3" is index 2 and
    // shows PicEmailAttiva(2).
    CboEmailTipoNum->addItems(
        { QStringLiteral("Scelta 1"), QStringLiteral("Scelta 2"), QStringLiteral("Scelta 3") });
    comuni->addWidget(CboEmailTipoNum, riga++, 2);
    // The empty row after the last one takes the spare height and keeps the settings together at
    // the top.
    comuni->setRowStretch(riga, 1);
    corpo->addLayout(comuni);

    auto *configurazioni = new QWidget(PicPdfEmail);
    auto *pilaConf = new QStackedLayout(configurazioni);
    // Each panel is created as a child of the dialog and moves under this widget when the stack
    // takes it. MostraEmailTipoCor relies on that, looking for the stack through the parent of
    // PicEmailAttiva(0).
    for (int k = 0; k < 3; ++k)
        pilaConf->addWidget(creaConfigurazione(k));
    corpo->addWidget(configurazioni, 1);
    l->addLayout(corpo, 1);

    auto *sotto = new QHBoxLayout;
    auto *dove = Nominato(
        new QGroupBox(Testo(testisceltastam::DoveSalvare), PicPdfEmail), QStringLiteral("FraPEDove"));
    auto *ld = new QVBoxLayout(dove);
    ld->addWidget(OptPEDove.Aggiungi(0,
        Nominato(new QRadioButton(QStringLiteral("Parametri di questo terminale"), dove),
            QStringLiteral("OptPEDove"))));
    ld->addWidget(OptPEDove.Aggiungi(1,
        Nominato(new QRadioButton(QStringLiteral("Parametri comuni a tutti i terminali"), dove),
            QStringLiteral("OptPEDove"))));
    // This terminal is the starting choice, which SalvaCancIniPE encodes as "p"; the common
    // parameters give "g" and make ComPESalva_Click ask before a password is saved there.
    OptPEDove(0)->setChecked(true);
    sotto->addWidget(dove);
    auto *temporaneo = new QGridLayout;
    temporaneo->addWidget(new QLabel(QStringLiteral("Indir. temporaneo"), PicPdfEmail), 0, 0);
    // The temporary address has no save box: AggIniPE puts it among the print's own options as
    // EmailToTemp, not in the host's store.
    temporaneo->addWidget(
        txt.Aggiungi(1520, Nominato(new QLineEdit(PicPdfEmail), QStringLiteral("txt"))), 0, 1);
    auto *aiuto = ComHlp.Aggiungi(1520, new QPushButton(QStringLiteral("..."), PicPdfEmail));
    aiuto->setObjectName(QStringLiteral("ComHlp"));
    aiuto->setMaximumWidth(28);
    aiuto->setToolTip(QStringLiteral("F2 nel campo"));
    temporaneo->addWidget(aiuto, 0, 2);
    auto *decodifica = Lab.Aggiungi(1520, new QLabel(QStringLiteral("DecodEmail"), PicPdfEmail));
    decodifica->setObjectName(QStringLiteral("Lab"));
    decodifica->hide();
    temporaneo->addWidget(decodifica, 0, 3);
    sotto->addLayout(temporaneo, 1);
    l->addLayout(sotto);

    auto *pulsanti = new QGridLayout;
    // The button pointer is taken by reference, so the member itself is set and is ready when
    // collegaPdfEmail connects it.
    const auto pulsante = [&](QPushButton *&b, const char *nome, const char *didascalia, int r, int c) {
        b = Nominato(new QPushButton(Testo(didascalia), PicPdfEmail), QString::fromLatin1(nome));
        pulsanti->addWidget(b, r, c);
    };
    pulsante(ComPEOk, "ComPEOk", "&Ok", 0, 0);
    pulsante(ComPEAnnulla, "ComPEAnnulla", "&Annulla", 0, 1);
    pulsante(ComPESalva, "ComPESalva", "&Salva su file Ini", 0, 2);
    pulsante(ComPECanc, "ComPECanc", "&Cancella su file Ini", 0, 3);
    pulsante(ComPERileggi, "ComPERileggi", "&Rileggi da file Ini", 1, 0);
    pulsante(ComPeDatiCor, "ComPeDatiCor", "Ri&leggi dati correnti", 1, 1);
    pulsante(ComPESel, "ComPESel", "S&eleziona tutto", 1, 2);
    pulsante(ComPEDesel, "ComPEDesel", "&Deseleziona tutto", 1, 3);
    l->addLayout(pulsanti);
    PicPdfEmail->hide();
}

// Builds configuration k, from 0 to 2, with shifted indices: 100 * k for fields and boxes, 5 * k
// for the sending methods. For k = 2, setting 11 has field 1211 and save box 211, and its methods
// start at 10. The showing, checking and writing methods compute the same indices, so both sides
// must change together.
QWidget *FrmSceltaStam::creaConfigurazione(int k)
{
    auto *pannello
        = PicEmailAttiva.Aggiungi(k, Nominato(new QWidget(this), QStringLiteral("PicEmailAttiva")));
    auto *g = new QGridLayout(pannello);
    g->addWidget(new QLabel(QStringLiteral("Salvare"), pannello), 0, 0);
    int riga = 1;
    const auto salva = [&](int n) {
        g->addWidget(ChePdfEmailSalva.Aggiungi(
                         n + 100 * k, Nominato(new QCheckBox(pannello), QStringLiteral("ChePdfEmailSalva"))),
            riga, 0);
    };

    salva(6);
    auto *fra = FraTipoInvio.Aggiungi(
        k, Nominato(new QGroupBox(QStringLiteral("Tipo Invio"), pannello), QStringLiteral("FraTipoInvio")));
    auto *lf = new QHBoxLayout(fra);
    const char *metodi[] = { "Sendmail", "CDO", "Outlook", "See", "Non usato" };
    // The first configuration has no "Non usato", so index 4 stays empty; the others have it at 9
    // and 14. MostraIniPE selects it only for k above 0, when the stored method is empty.
    for (int j = 0; j < (k == 0 ? 4 : 5); ++j)
        lf->addWidget(OptPETipoInvio.Aggiungi(
            5 * k + j, Nominato(new QRadioButton(Testo(metodi[j]), fra), QStringLiteral("OptPETipoInvio"))));
    OptPETipoInvio(5 * k)->setChecked(true);
    g->addWidget(fra, riga++, 1, 1, 3);

    // These numbers must cover ParametriConfigurazione except 6, 20 and 21, which get their own
    // controls in this method. MostraIniPE and AggIniPE look up a text field for each listed
    // number other than 6 and 20.
    const struct
    {
        int n;
        const char *didascalia;
    } campi[] = { { 8, "Indirizzo email di chi invia" }, { 9, "Descriz. email di invio(centro)" },
        { 10, "Tipo server (Solo per CDO)" }, { 11, "Server SMTP" }, { 12, "Indirizzo di replay" },
        { 14, "Login Email" }, { 15, "Pwd Email" }, { 17, "Numero testo da usare" },
        { 18, "Descriz. per l'oggetto email" }, { 19, "Numero porta SMTP" } };
    for (const auto &c : campi) {
        salva(c.n);
        g->addWidget(new QLabel(Testo(c.didascalia), pannello), riga, 1);
        auto *t
            = txt.Aggiungi(1000 + c.n + 100 * k, Nominato(new QLineEdit(pannello), QStringLiteral("txt")));
        // Only the display is masked: text() still returns what was typed, and AggIniPE writes
        // that.
        if (c.n == 15)
            t->setEchoMode(QLineEdit::Password);
        g->addWidget(t, riga++, 2, 1, 2);
    }
    salva(20);
    g->addWidget(ChePdfEmailVal.Aggiungi(20 + 100 * k,
                     Nominato(new QCheckBox(QStringLiteral("Usa SSL per l'invio dell'email"), pannello),
                         QStringLiteral("ChePdfEmailVal"))),
        riga++, 1, 1, 3);
    salva(21);
    g->addWidget(new QLabel(QStringLiteral("Directory stunnel"), pannello), riga, 1);
    g->addWidget(
        txt.Aggiungi(1021 + 100 * k, Nominato(new QLineEdit(pannello), QStringLiteral("txt"))), riga, 2);
    // An index such as 1121 is neither 1003 nor 1007, so ComCerca_Click opens the folder choice
    // instead of the file choice.
    g->addWidget(
        ComCerca.Aggiungi(1021 + 100 * k,
            Nominato(new QPushButton(QStringLiteral("Cerca"), pannello), QStringLiteral("ComCerca"))),
        riga++, 3);
    g->setRowStretch(riga, 1);
    return pannello;
}

void FrmSceltaStam::collegaPdfEmail()
{
    // The handler pointer is captured by copy because the click comes long after this helper has
    // returned.
    const auto clic = [this](QPushButton *b, void (FrmSceltaStam::*gestore)()) {
        connect(
            b, &QPushButton::clicked, this, [this, gestore] { ProteggiEvento([&] { (this->*gestore)(); }); });
    };
    clic(ComParIniPE, &FrmSceltaStam::ComParIniPE_Click);
    clic(ComPEOk, &FrmSceltaStam::ComPEOk_Click);
    clic(ComPEAnnulla, &FrmSceltaStam::ComPEAnnulla_Click);
    clic(ComPESalva, &FrmSceltaStam::ComPESalva_Click);
    clic(ComPECanc, &FrmSceltaStam::ComPECanc_Click);
    clic(ComPERileggi, &FrmSceltaStam::ComPERileggi_Click);
    clic(ComPeDatiCor, &FrmSceltaStam::ComPeDatiCor_Click);
    // Selecting everything still leaves the password boxes 15, 115 and 215 unticked; the operator
    // must tick those by hand.
    connect(
        ComPESel, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { PESelDeselSalOpz(true); }); });
    connect(ComPEDesel, &QPushButton::clicked, this,
        [this] { ProteggiEvento([&] { PESelDeselSalOpz(false); }); });
    ComCerca.Click = [this](int i) { ProteggiEvento([&] { ComCerca_Click(i); }); };
    for (QWidget *cerca : ComCerca.Membri())
        cerca->setToolTip(QStringLiteral("F2 nel campo"));
    // This signal also fires when code changes the index, so mbRiempimento keeps
    // MostraEmailTipoCor from calling back into the handler while it aligns the list.
    connect(CboEmailTipoNum, &QComboBox::currentIndexChanged, this, [this] {
        if (!mbRiempimento)
            ProteggiEvento([&] { CboEmailTipoNum_Click(); });
    });
    connect(CboEmailToNum, &QComboBox::currentIndexChanged, this, [this] {
        if (!mbRiempimento)
            ProteggiEvento([&] { CboEmailToNum_Click(); });
    });
    // The clicked signal, unlike toggled, stays silent on setChecked. That is why nascondiPdfEmail
    // calls ChePdfAutom_Click itself after clearing the tick, and why ChePdfAutom_Click writes
    // EmailInvia itself when it clears CheInviaEmail.
    connect(ChePdfAutom, &QCheckBox::clicked, this, [this] { ProteggiEvento([&] { ChePdfAutom_Click(); }); });
    connect(
        CheInviaEmail, &QCheckBox::clicked, this, [this] { ProteggiEvento([&] { CheInviaEmail_Click(); }); });
}

} // namespace pn
