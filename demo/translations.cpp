#include "translations.h"

namespace demo {

// Every Italian line is longer than its English one, so the script block
// grows and every pointer behind a changed line has to move.
const Translation kTranslations[] = {
    {"Welcome to Harrowmere, traveller.", "Benvenuto a Harrowmere, viandante: la città è piccola, ma ospitale."},
    {"The old bridge to the north fell into the river.",
     "Il vecchio ponte verso nord è crollato nel fiume, e da allora siamo isolati."},
    {"Will you help us build it again?", "Ci aiuterai a ricostruirlo? Ti pagheremo più che volentieri."},
    {"Yes, gladly.", "Sì, con piacere."},
    {"Not today.", "Non oggi, però tornerò."},
    {"Thank you! Speak to Marta at the mill.", "Grazie di cuore! Parla con Marta, lì al mulino: sa già cosa fare."},
    {"You received a coil of rope.", "Hai ricevuto un rotolo di corda robusta."},
    {"I understand. The road is long.", "Capisco. La strada è lunga e faticosa."},
    {"Come back if you change your mind.", "Torna pure, se cambierai idea: qui ci sarà sempre posto per te."},
    {"Marta: So the mayor sent you.", "Marta: Dunque è il sindaco che ti manda."},
    {"Bring me three planks of oak.", "Portami tre assi di quercia, perché ne ho proprio bisogno."},
    {"The forest lies past the well.", "La foresta si trova oltre il pozzo, a nord della città."},
    {"A sign by the well:", "Un cartello accanto al pozzo dice:"},
    {"Drink, rest, and go in peace.", "Bevi, riposa e va' in pace: qui nessuno ti farà del male."},
};
const size_t kTranslationCount = sizeof kTranslations / sizeof kTranslations[0];

namespace {

const Translation kForest[] = {
    {"The trees close in around the narrow path.", "Gli alberi si chiudono sul sentiero."},
    {"Something moves between the oaks.", "Qualcosa si muove tra le querce, là in fondo."},
    {"A grey wolf blocks the way!", "Un lupo!"},
    {"Fight or run?", "Combatti o fuggi?"},
    {"Fight it.", "Lotta."},
    {"Run back to the village.", "Torna di corsa al villaggio."},
    {"You cut three planks of oak.", "Tagli tre assi."},
};

const Translation kInn[] = {
    {"Innkeeper: Welcome to the Sleeping Fox.", "Oste: Benvenuto alla Volpe Addormentata, viaggiatore!"},
    {"A room costs ten coins for the night.", "Una stanza costa dieci monete."},
    {"I will take the room, thank you.", "Sì, grazie."},
    {"No, thank you very much.", "No, grazie. È troppo caro per me."},
    {"You sleep soundly until the morning comes.", "Dormi fino al mattino."},
};

}  // namespace

const SceneTranslation kScenes[] = {
    {"gate", kTranslations, kTranslationCount},
    {"forest", kForest, sizeof kForest / sizeof kForest[0]},
    {"inn", kInn, sizeof kInn / sizeof kInn[0]},
};
const size_t kSceneCount = sizeof kScenes / sizeof kScenes[0];

const SceneTranslation* sceneOfDump(const std::string& dump) {
    for (const SceneTranslation& s : kScenes)
        if (dump.find(s.lines[0].english) != std::string::npos) return &s;
    return nullptr;
}

}  // namespace demo
