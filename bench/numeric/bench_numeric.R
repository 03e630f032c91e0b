# The peer half of bench_numeric: R doing the same numerical work on the same data.
# Usage: Rscript bench_numeric.R <arima file> <correlation file>
# Prints "arima_seconds <s>" and "correlation_seconds <s>"; reading the files is not timed.
args <- commandArgs(trailingOnly = TRUE)

rows <- strsplit(readLines(args[1]), " ")
fits <- lapply(rows, function(r) { v <- as.numeric(r); list(order = v[1:3], x = v[-(1:3)]) })
elapsed <- system.time(for (f in fits) {
  # Our order search works on the differenced, mean-removed series; R is given the orders it chose.
  suppressWarnings(arima(f$x, order = f$order, method = "ML", include.mean = f$order[2] == 0))
})[["elapsed"]]
cat("arima_seconds", elapsed, "\n")

lines <- strsplit(readLines(args[2]), " ")
max_lag <- as.integer(lines[[1]][1])
series <- lapply(lines[-1], as.numeric)
n <- length(series[[1]])
elapsed <- system.time(for (i in seq_along(series)) {
  y <- series[[i]]
  # Preallocated, as the C++ side keeps its scores: growing the vector would time R's copying.
  scores <- numeric((length(series) - 1) * (max_lag + 1))
  k <- 0
  for (j in seq_along(series)) {
    if (j == i) next
    b <- series[[j]]
    for (lag in 0:max_lag) {
      k <- k + 1
      scores[k] <- abs(cor(y[(1 + lag):n], b[1:(n - lag)]))
    }
  }
  best <- order(scores, decreasing = TRUE)[1:10]
})[["elapsed"]]
cat("correlation_seconds", elapsed, "\n")
