object BrokenForm: TBrokenForm
  object 1X: TTestPanel
  end
end
