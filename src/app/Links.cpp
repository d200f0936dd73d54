#include "app/Links.h"

#include "app/Avvio.h"
#include "app/Groovarium.h"

TEditorLinks editorLinks(TGroovarium& app)
{
    TEditorLinks links;
    links.tornaAvvio = [&app] { switchForm(app.frmCartoline(), app.frmAvvio()); };
    return links;
}
