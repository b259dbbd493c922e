// Draws the overview charts: average delay, average loss and the share of
// reports graded poor, one line per carrier or per server group, over time.
// The figures come from /overview.json with the page's own filter.
(function () {
  'use strict';
  const root = document.getElementById('overview');
  if (!root || typeof Chart === 'undefined') return;
  const query = root.dataset.query || '';
  const colours = ['#2f6fd0', '#d0452f', '#1d7a32', '#a86400', '#7a3fb0', '#138a8a', '#555555', '#c2185b'];

  function seriesOf(points, measure) {
    const times = [...new Set(points.map((p) => p.time))].sort();
    const keys = [...new Set(points.map((p) => p.key))].sort();
    const datasets = keys.map((key, i) => {
      const byTime = new Map(points.filter((p) => p.key === key).map((p) => [p.time, p[measure]]));
      return {
        label: key === '' ? '（未知）' : key,
        data: times.map((t) => (byTime.has(t) ? byTime.get(t) : null)),
        borderColor: colours[i % colours.length],
        backgroundColor: colours[i % colours.length],
        spanGaps: true,
        tension: 0.2,
      };
    });
    return { labels: times, datasets: datasets };
  }

  function draw(key) {
    const url = '/overview.json?key=' + encodeURIComponent(key) + (query ? '&' + query : '');
    fetch(url, { credentials: 'same-origin' })
      .then((r) => r.json())
      .then((data) => {
        for (const canvas of root.querySelectorAll('canvas[data-key="' + key + '"]')) {
          const chart = new Chart(canvas, {
            type: 'line',
            data: seriesOf(data.points || [], canvas.dataset.measure),
            options: { animation: false, responsive: true, maintainAspectRatio: false,
                       scales: { y: { beginAtZero: true } } },
          });
          canvas.dataset.drawn = String(chart.data.datasets.length);
        }
      });
  }

  draw('carrier');
  draw('group');
})();
