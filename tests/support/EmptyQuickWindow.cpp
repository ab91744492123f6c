// An empty Qt Quick window with a row of coloured stripes, so that its first frame
// shows more than one colour: what the start-up bench and tests measure the
// editor's start against.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>

namespace {

// Stripes of a few colours, drawn by the scene graph like any item.
class Stripes : public QQuickItem {
public:
    Stripes() { setFlag(ItemHasContents); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        if (old)
            return old;
        auto* root = new QSGNode;
        for (int i = 0; i < 16; ++i) {
            auto* stripe = new QSGSimpleRectNode(QRectF(i * 20.0, 0, 20.0, 40.0), QColor::fromHsv(i * 22, 200, 200));
            root->appendChildNode(stripe);
        }
        return root;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQuickWindow window;
    window.setTitle(QStringLiteral("Empty Quick Window"));
    window.resize(1280, 800);
    auto* stripes = new Stripes;
    stripes->setSize(QSizeF(320, 40));
    stripes->setParentItem(window.contentItem());
    window.show();
    return QGuiApplication::exec();
}
