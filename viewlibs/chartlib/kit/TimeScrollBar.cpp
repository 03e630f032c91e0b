#include "viewlibs/chartlib/kit/TimeScrollBar.h"

#include <QScrollBar>

void SetUpTimeScrollBar(QScrollBar& bar, TimeScrolling scrolling) {
  bar.setObjectName("scroll");
  bar.hide();
  bar.setTracking(false);
  QObject::connect(&bar, &QScrollBar::actionTriggered, &bar, [&bar, scrolling = std::move(scrolling)](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        scrolling.scroll(1);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        scrolling.scroll(-1);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        scrolling.scroll(scrolling.window());
        break;
      case QAbstractSlider::SliderPageStepSub:
        scrolling.scroll(-scrolling.window());
        break;
      default:
        break;
    }
    // The box shows the window's end, whatever the slider made of the action.
    bar.setSliderPosition(scrolling.position());
  });
}
