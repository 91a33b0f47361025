// The suite's own brandskin plug-in: it dresses the windows with the stock looks, which leaves
// every caller's window as it is. Sites replace the file with their own.
class QLabel;
class QWidget;

extern "C" {

__attribute__((visibility("default"))) void _SetLoginUI(int, QLabel *, QLabel *, QWidget *)
{
}

__attribute__((visibility("default"))) void _SetMainUI(int, QWidget *, QWidget *)
{
}

}
