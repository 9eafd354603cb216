#include "po_route.h"

#include "dump_edit.h"
#include "file_io.h"
#include "platform.h"
#include "po.h"
#include "translations.h"

namespace demo {

namespace {

std::string lfOnly(const Bytes& raw) {
    std::string lf;
    for (size_t i = 0; i < raw.size(); i++)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) lf.push_back(char(raw[i]));
    return lf;
}

// The box with every English line of the scene in Italian: what a
// translator types into the editor's msgstr field.
std::string translated(std::string box, const SceneTranslation& scene) {
    for (size_t i = 0; i < scene.count; i++) {
        const std::string en = scene.lines[i].english;
        size_t at = box.find(en);
        if (at != std::string::npos) box.replace(at, en.size(), scene.lines[i].italian);
    }
    return box;
}

}  // namespace

std::string translateThroughPo(Road& r, const std::string& text, TextEdit& out) {
    Bytes raw;
    if (!readFile(r.at(sub(kWork, text)), raw)) return "cannot be read";
    const std::string lf = lfOnly(raw);
    const SceneTranslation* scene = sceneOfDump(lf);
    if (scene == nullptr) return "is the dump text of no scene the demo knows";
    size_t failed = 0;
    if (translateDump(lf, scene->lines, scene->count, out.edited, out.growth, failed) != kEdited)
        return "cannot be translated line by line";
    out.scene = scene->scene;
    const std::string poPath = r.at(sub(kPo, text.substr(0, text.size() - 4) + ".po"));
    Bytes po;
    if (!readFile(poPath, po)) return "has no PO file " + poPath;
    PoFile f;
    PoError e;
    if (po_read(std::string(po.begin(), po.end()), &f, &e) != kPoOk)
        return "has a PO file the reader refuses at line " + std::to_string(e.line);
    int entries = 0;
    for (PoMessage& m : f.messages) {
        if (m.is_header()) continue;
        std::string it = translated(m.id, *scene);
        if (it != m.id) {
            m.strs = {it};
            entries++;
        }
    }
    const std::string saved = po_write(f);
    if (!writeFile(poPath, Bytes(saved.begin(), saved.end()))) return "PO file cannot be written";
    con_printf("%s: %d entries given their translation, as a translation editor saves them\n",
               sub(kPo, text.substr(0, text.size() - 4) + ".po").c_str(), entries);
    if (!r.run("Officina", {"importa", kPo, kWork})) return "was refused by Officina importa";
    if (!readFile(r.at(sub(kWork, text)), raw)) return "cannot be read after importa";
    if (lfOnly(raw) != out.edited) return "holds after importa another text than the direct edit would give";
    return "";
}

}  // namespace demo
